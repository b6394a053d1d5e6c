/*
 * Maps catalogue records to the names shown for them and back again. Both directions go through
 * display_name, so a name it produced finds its record, or an earlier one with the same name.
 */
#include "styles/display_names.hpp"

namespace styles {

namespace {

std::string text_of(const nlohmann::ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : std::string();
}

}  // namespace

std::string display_name(const StyleRecord& record, std::string_view language) {
    if (language == "en" && record.en.is_string()) {
        return record.en.get<std::string>();
    }
    return text_of(record.de);
}

// The German name matches in every language: "Blau Hell 9" is found under "en" too. The result
// points into `catalogue` and is valid only as long as its elements stay in place.
const StyleRecord* find_style_by_display_name(const std::vector<StyleRecord>& catalogue,
                                              std::string_view name, std::string_view language) {
    for (const auto& record : catalogue) {
        if (display_name(record, language) == name ||
            (record.de.is_string() && text_of(record.de) == name)) {
            return &record;
        }
    }
    return nullptr;
}

const StyleRecord* find_style_by_display_name(std::string_view name, std::string_view language) {
    return find_style_by_display_name(STYLES_DATA(), name, language);
}

}  // namespace styles
