/*
 * Turns a stored setting into a delimiter or an encoding name by lowering its case and comparing
 * it in a fixed order: automatic spellings, menu labels, then plain values. A value that matches
 * nothing comes back empty with unknown set, which tells it apart from an automatic choice. The
 * menus are built from the same option tables, so each entry they offer is one the readers
 * recognise.
 */
#include "config/reading_options.hpp"

#include <utility>

namespace config {

namespace {

bool is_english(std::string_view language) {
    return language == "en";
}

// Plain values in lower case, as a user writes them into config.json.
constexpr std::pair<std::string_view, char> PLAIN_DELIMITERS[] = {
    {",", ','}, {";", ';'}, {"\t", '\t'}, {"\\t", '\t'}, {"tab", '\t'}, {"|", '|'},
};
// The names on the right are those of ENCODING_OPTIONS plus utf-8-sig, which has no menu entry.
constexpr std::pair<std::string_view, std::string_view> PLAIN_ENCODINGS[] = {
    {"utf-8", "utf-8"},         {"utf8", "utf-8"},          {"utf-8-sig", "utf-8-sig"},
    {"cp1252", "cp1252"},       {"windows-1252", "cp1252"}, {"latin-1", "latin1"},
    {"latin1", "latin1"},       {"iso-8859-1", "latin1"},   {"mac-roman", "mac_roman"},
    {"mac_roman", "mac_roman"}, {"macroman", "mac_roman"},
};

// Lowers ASCII letters only, whatever the locale, so the bytes of a UTF-8 character pass through
// unchanged.
std::string lower_case(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// "Auto", the automatic entry's label in either language, or nothing at all.
bool is_automatic(const std::string& lower_value) {
    // Entry 0 must stay the automatic one: its labels also serve the encoding setting, here and in
    // encoding_menu_entries.
    const auto& automatic = DELIMITER_OPTIONS[0];
    return lower_value.empty() || lower_value == lower_case(AUTOMATIC_CHOICE) ||
           lower_value == lower_case(automatic.label_de) ||
           lower_value == lower_case(automatic.label_en);
}

}  // namespace

DelimiterChoice read_delimiter_choice(std::string_view stored_value) {
    const std::string value = lower_case(stored_value);
    if (is_automatic(value)) {
        return {};
    }
    for (const auto& option : DELIMITER_OPTIONS) {
        if (value == lower_case(option.label_de) || value == lower_case(option.label_en)) {
            return {option.delimiter, false};
        }
    }
    // "TAB" arrives as "tab" and gives a tab character, as does a backslash followed by t. Blanks
    // are not trimmed, so " ;" counts as unknown.
    for (const auto& [spelling, delimiter] : PLAIN_DELIMITERS) {
        if (value == spelling) {
            return {delimiter, false};
        }
    }
    return {std::nullopt, true};
}

EncodingChoice read_encoding_choice(std::string_view stored_value) {
    const std::string value = lower_case(stored_value);
    if (is_automatic(value)) {
        return {};
    }
    for (const auto& option : ENCODING_OPTIONS) {
        if (value == lower_case(option.label)) {
            return {std::string(option.encoding), false};
        }
    }
    for (const auto& [spelling, encoding] : PLAIN_ENCODINGS) {
        if (value == spelling) {
            return {std::string(encoding), false};
        }
    }
    return {std::nullopt, true};
}

// Drops the unknown flag: an unrecognised value looks the same as "Auto" to this caller.
std::optional<char> delimiter_for_choice(std::string_view stored_value) {
    return read_delimiter_choice(stored_value).delimiter;
}

std::optional<std::string> encoding_for_choice(std::string_view stored_value) {
    return read_encoding_choice(stored_value).encoding;
}

std::vector<std::string> delimiter_menu_entries(std::string_view language) {
    std::vector<std::string> entries;
    for (const auto& option : DELIMITER_OPTIONS) {
        entries.emplace_back(is_english(language) ? option.label_en : option.label_de);
    }
    return entries;
}

std::vector<std::string> encoding_menu_entries(std::string_view language) {
    // ENCODING_OPTIONS has no automatic entry, so the label is borrowed and menu position n stands
    // for ENCODING_OPTIONS[n - 1].
    const auto& automatic = DELIMITER_OPTIONS[0];
    std::vector<std::string> entries{
        std::string(is_english(language) ? automatic.label_en : automatic.label_de)};
    for (const auto& option : ENCODING_OPTIONS) {
        entries.emplace_back(option.label);
    }
    return entries;
}

}  // namespace config
