/*
 * Moves settings between the JSON dictionary and StoredSettings, driven by SETTING_DEFINITIONS,
 * whose entries tie a key to a struct member. Reading and building a new dictionary walk that
 * table, while store_setting writes one member back. Default values come from a
 * default-constructed StoredSettings.
 */
#include "config/stored_settings.hpp"

namespace config {

namespace {

// Joins several lambdas into one callable, so std::visit picks the handler by the field's type.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// Spelled out for compilers without aggregate deduction (clang before 17).
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace

StoredSettings read_stored_settings(const Settings& settings) {
    const StoredSettings defaults;
    StoredSettings values;
    for (const auto& definition : SETTING_DEFINITIONS) {
        std::visit(Overloaded{
                       [&](TextSetting field) {
                           const std::string key(definition.key);
                           if (definition.unreadable == Unreadable::AsWritten &&
                               settings.is_object() && settings.contains(key)) {
                               // A value of another type is kept as its JSON text, so the number 5
                               // becomes "5"; null goes on to the default below.
                               const Settings& value = settings[key];
                               if (!value.is_string() && !value.is_null()) {
                                   values.*field = value.dump();
                                   return;
                               }
                           }
                           // This fallback also covers an absent key, so a MatchesNothing setting
                           // missing from the file reads as empty, not as its default.
                           const std::string fallback =
                               definition.unreadable == Unreadable::MatchesNothing
                                   ? std::string()
                                   : defaults.*field;
                           values.*field = setting_text(settings, definition.key, fallback);
                       },
                       [&](SwitchSetting field) {
                           values.*field = setting_bool(settings, definition.key, defaults.*field);
                       },
                   },
                   definition.field);
    }
    return values;
}

void store_setting(Settings& settings, const StoredSettings& values, TextSetting field) {
    // An existing key keeps its place in the file order and a new one is appended. Null settings
    // turn into an object here; an array or a plain value would throw.
    settings[std::string(key_of(field))] = values.*field;
}

void store_setting(Settings& settings, const StoredSettings& values, SwitchSetting field) {
    settings[std::string(key_of(field))] = values.*field;
}

Settings default_settings_dictionary() {
    const StoredSettings values;
    // Starting from an explicit object gives {} rather than null if no definition is written.
    Settings defaults = Settings::object();
    for (const auto& definition : SETTING_DEFINITIONS) {
        if (definition.in_new_file == InNewFile::Yes) {
            std::visit([&](auto field) { defaults[std::string(definition.key)] = values.*field; },
                       definition.field);
        }
    }
    return defaults;
}

}  // namespace config
