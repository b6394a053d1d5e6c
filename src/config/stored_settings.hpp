// Every setting config.json holds, typed: its key, its type and its default are written here once,
// and the settings file's defaults, the conversion's settings and the dashboard all read them from
// here. The dictionary (settings.hpp) stays the stored form, which carries unknown keys along;
// this is what the program means by it.
//
// Reading never fails: a value of another type than its setting's reads as the default (booleans
// also from the words setting_bool understands), or for the reading overrides as its JSON text.
// Plain values; thread-safe.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "config/settings.hpp"

namespace config {

struct StoredSettings {
    std::string design_id = "blue_prem";
    std::string custom_design = "TableStyleMedium 2";
    std::string language = "de";
    std::string appearance_mode = "System";
    bool auto_open_explorer = true;
    bool header_cleaning = true;
    bool freeze_top_row = true;
    bool filtering = true;
    bool auto_open_file = false;
    std::string output_directory;
    bool integ_context = false;
    bool integ_desktop = false;
    bool integ_startmenu = false;
    std::string delimiter_override = "Auto";
    std::string encoding_override = "Auto";
    // Numbers and dates become number and date cells; off, every value stays text as in the file.
    bool detect_values = true;

    bool operator==(const StoredSettings&) const = default;
};

using TextSetting = std::string StoredSettings::*;
using SwitchSetting = bool StoredSettings::*;

// What a value that is absent or not of the setting's type reads as.
enum class Unreadable {
    Default,         // the setting's default
    MatchesNothing,  // "" (a design id that names no design: the catalogue takes its first)
    // Its JSON text (5 reads as "5"): a choice that names no entry, which its reader warns about
    // naming the value, instead of one quietly taken for the default.
    AsWritten
};

// Whether a new config.json is written with the setting.
enum class InNewFile {
    Yes,
    // Absent reads as the default; the key is written only once the user changes the setting.
    No
};

struct SettingDefinition {
    std::string_view key;
    std::variant<TextSetting, SwitchSetting> field;
    Unreadable unreadable = Unreadable::Default;
    InNewFile in_new_file = InNewFile::Yes;
};

// In the order a new config.json lists them, then those it does not list.
inline constexpr SettingDefinition SETTING_DEFINITIONS[] = {
    {"design_id", &StoredSettings::design_id, Unreadable::MatchesNothing},
    {"custom_design", &StoredSettings::custom_design},
    {"language", &StoredSettings::language},
    {"appearance_mode", &StoredSettings::appearance_mode},
    {"auto_open_explorer", &StoredSettings::auto_open_explorer},
    {"header_cleaning", &StoredSettings::header_cleaning},
    {"freeze_top_row", &StoredSettings::freeze_top_row},
    {"filtering", &StoredSettings::filtering},
    {"auto_open_file", &StoredSettings::auto_open_file},
    {"output_directory", &StoredSettings::output_directory},
    {"integ_context", &StoredSettings::integ_context},
    {"integ_desktop", &StoredSettings::integ_desktop},
    {"integ_startmenu", &StoredSettings::integ_startmenu},
    {"delimiter_override", &StoredSettings::delimiter_override, Unreadable::AsWritten},
    {"encoding_override", &StoredSettings::encoding_override, Unreadable::AsWritten},
    {"detect_values", &StoredSettings::detect_values, Unreadable::Default, InNewFile::No},
};

// The key config.json stores a setting under.
template <class Field>
constexpr std::string_view key_of(Field StoredSettings::*field) {
    for (const auto& definition : SETTING_DEFINITIONS) {
        if (const auto* member = std::get_if<Field StoredSettings::*>(&definition.field);
            member && *member == field) {
            return definition.key;
        }
    }
    return {};
}

// The typed reading of a settings dictionary.
StoredSettings read_stored_settings(const Settings& settings);

// Stores one setting's value (or every one's) into the dictionary under its key; other keys keep
// their place and value.
void store_setting(Settings& settings, const StoredSettings& values, TextSetting field);
void store_setting(Settings& settings, const StoredSettings& values, SwitchSetting field);

// The defaults a new config.json is written with, as a dictionary, keys in definition order.
Settings default_settings_dictionary();

}  // namespace config
