#include "config/reading_options.hpp"

namespace config {

namespace {

bool is_english(std::string_view language) {
    return language == "en";
}

}  // namespace

std::optional<char> delimiter_for_choice(std::string_view stored_value) {
    for (const auto& option : DELIMITER_OPTIONS) {
        if (stored_value == option.label_de || stored_value == option.label_en) {
            return option.delimiter;
        }
    }
    return std::nullopt;
}

std::optional<std::string> encoding_for_choice(std::string_view stored_value) {
    for (const auto& option : ENCODING_OPTIONS) {
        if (stored_value == option.label) {
            return std::string(option.encoding);
        }
    }
    return std::nullopt;
}

std::vector<std::string> delimiter_menu_entries(std::string_view language) {
    std::vector<std::string> entries;
    for (const auto& option : DELIMITER_OPTIONS) {
        entries.emplace_back(is_english(language) ? option.label_en : option.label_de);
    }
    return entries;
}

std::vector<std::string> encoding_menu_entries(std::string_view language) {
    const auto& automatic = DELIMITER_OPTIONS[0];
    std::vector<std::string> entries{
        std::string(is_english(language) ? automatic.label_en : automatic.label_de)};
    for (const auto& option : ENCODING_OPTIONS) {
        entries.emplace_back(option.label);
    }
    return entries;
}

}  // namespace config
