/*
 * Builds the catalogue of designs and looks records up in it. The first call of STYLES_DATA joins
 * the built-in records with the one from custom_style.json, if that loads, and keeps the result
 * for the rest of the process, so later edits to the file have no effect until a restart. A design
 * id travels from the settings through get_style_id_from_config to get_style_by_id, which always
 * yields a record because unknown ids fall back to the first one.
 */
#include <fmt/format.h>

#include "config/json_file.hpp"
#include "config/log.hpp"
#include "config/paths.hpp"
#include "styles/catalogue.hpp"

namespace styles {

namespace {

using Json = nlohmann::ordered_json;

// A [light, dark] colour, in the order pick_for_appearance indexes it. Json::array fixes the type,
// as a braced list can also be read as an object, which is how record builds its map.
Json pair(const char* light, const char* dark) {
    return Json::array({light, dark});
}

StyleRecord record(const char* id, const char* excel, const char* de, const char* en,
                   Json header_bg, Json header_fg, Json row_norm, Json row_alt) {
    return StyleRecord{id, excel, de, en,
                       Json{{"header_bg", std::move(header_bg)},
                            {"header_fg", std::move(header_fg)},
                            {"row_norm", std::move(row_norm)},
                            {"row_alt", std::move(row_alt)}}};
}

// Only an absent key takes the fallback. A key that is present with null or a value of the wrong
// type is passed on as it is, so readers of the record must check types.
Json value_or_default(const Json& file, const char* key, Json fallback) {
    auto found = file.find(key);
    return found == file.end() ? std::move(fallback) : *found;
}

// The catalogue is built on first use. A function-local static makes that thread-safe, but the
// program calls it on the main thread right after opening the log so that a broken
// custom_style.json is reported before any conversion starts.
std::vector<StyleRecord> build_catalogue() {
    auto catalogue = builtin_styles();
    // The custom record goes last, which leaves the first built-in record in front as the
    // fallback.
    if (auto custom = load_custom_style()) {
        catalogue.push_back(std::move(*custom));
    }
    return catalogue;
}

}  // namespace

// A custom record can hold any JSON type here. A value that is no string gives "", the same result
// as for the built-in "none" design.
std::string StyleRecord::excel_name() const {
    return excel.is_string() ? excel.get<std::string>() : std::string();
}

// Order matters: find_style_by_id falls back to the first entry, and a lookup by display name
// returns the earliest match. "custom_input" is a separate id from "custom", which the record
// loaded from the file carries.
std::vector<StyleRecord> builtin_styles() {
    return {
        record("blue_std", "TableStyleLight 9", "Blau Hell 9", "Blue Light 9", "#5B9BD5", "#FFFFFF",
               "#FFFFFF", "#DDEBF7"),
        record("grey", "TableStyleMedium 1", "Weiß Mittel 1", "White Medium 1", "#A5A5A5",
               "#FFFFFF", "#FFFFFF", "#EDEDED"),
        record("none", "", "Kein Design", "No Design", pair("#E0E0E0", "#3A3A3A"),
               pair("#000000", "#FFFFFF"), pair("#FFFFFF", "#2B2B2B"), pair("#F5F5F5", "#202020")),
        record("blue_prem", "TableStyleMedium 2", "Blau Mittel 2", "Blue Medium 2", "#4F81BD",
               "#FFFFFF", "#FFFFFF", "#DCE6F1"),
        record("darkblue", "TableStyleDark 2", "Blau Dunkel 2", "Blue Dark 2", "#1F497D", "#FFFFFF",
               "#8DB4E2", "#C6D9F0"),
        record("green", "TableStyleMedium 4", "Grün Mittel 4", "Green Medium 4", "#9BBB59",
               "#FFFFFF", "#FFFFFF", "#EBF1DE"),
        record("orange", "TableStyleMedium 7", "Orange Mittel 7", "Orange Medium 7", "#F79646",
               "#FFFFFF", "#FFFFFF", "#FDE9D9"),
        record("red", "TableStyleMedium 3", "Rot Mittel 3", "Red Medium 3", "#C0504D", "#FFFFFF",
               "#FFFFFF", "#F2DCDB"),
        record("custom_input", "CUSTOM", "Benutzerdefiniert...", "Custom...", "#4F81BD", "#FFFFFF",
               "#FFFFFF", "#DCE6F1"),
    };
}

// Accepts an empty object, which gives a record made of defaults alone. The fields are not
// validated here; only the outermost type is.
StyleRecord custom_style_from_json(const Json& file) {
    if (!file.is_object()) {
        throw config::JsonFileError(fmt::format("kein JSON-Objekt, sondern {}", file.type_name()));
    }
    Json default_colors = {{"header_bg", "#444444"},
                           {"header_fg", "#FFFFFF"},
                           {"row_norm", "transparent"},
                           {"row_alt", pair("#f0f0f0", "#2a2a2a")}};
    return StyleRecord{"custom", value_or_default(file, "excel", "CUSTOM"),
                       value_or_default(file, "name_de", "Benutzerdefiniert..."),
                       value_or_default(file, "name_en", "Custom..."),
                       value_or_default(file, "colors", std::move(default_colors))};
}

// A missing file is normal and is not logged. A file that cannot be read or is not an object is
// logged and then treated as absent, so the catalogue is still built from the other records.
std::optional<StyleRecord> load_custom_style() {
    const auto path = config::base_dir_file("custom_style.json");
    if (config::nothing_exists_at(path)) {
        return std::nullopt;
    }
    try {
        return custom_style_from_json(config::read_json_file(path, config::ByteOrderMark::Refused));
    } catch (const std::exception& e) {
        config::log_error(fmt::format("Fehler beim Laden von custom_style.json: {}", e.what()));
        return std::nullopt;
    }
}

const std::vector<StyleRecord>& STYLES_DATA() {
    // Never destroyed: a run still working while the process ends may read it.
    static const auto& catalogue = *new std::vector<StyleRecord>(build_catalogue());
    return catalogue;
}

// Returns a reference into `catalogue`, so do not pass a temporary. If the settings say "custom"
// but custom_style.json did not load, no id matches and the process's catalogue yields "blue_std".
const StyleRecord& find_style_by_id(const std::vector<StyleRecord>& catalogue,
                                    const Json& style_id) {
    if (style_id.is_string()) {
        const auto& wanted = style_id.get_ref<const std::string&>();
        for (const auto& style : catalogue) {
            if (style.id == wanted) {
                return style;
            }
        }
    }
    return catalogue.front();
}

const StyleRecord& get_style_by_id(const Json& style_id) {
    return find_style_by_id(STYLES_DATA(), style_id);
}

// The stored value is returned unchecked, whatever its type. Null stands for a missing entry, and
// find_style_by_id answers it, like any other value that is no string, with the first record.
Json get_style_id_from_config(const config::Settings& config) {
    if (config.is_object()) {
        auto found = config.find("design_id");
        if (found != config.end()) {
            return *found;
        }
    }
    return nullptr;
}

}  // namespace styles
