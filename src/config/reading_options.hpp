// The reading choices the settings view offers and config.json stores: `delimiter_override` and
// `encoding_override` hold "Auto" or the label the view showed when the user picked an entry, in
// the interface language of that moment, so both languages' labels are understood here. A user
// editing config.json may as well write the plain value (",", ";", a tab or "Tab", "|"; "utf-8",
// "utf-8-sig", "cp1252" / "windows-1252", "latin-1" / "iso-8859-1", "mac-roman"). Letter case
// does not count. Anything else means "find it automatically", and the reading says it was
// unknown so the user can be told.
// Constant tables and pure functions; thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace config {

// The value a new config.json holds: neither menu entry chosen yet.
inline constexpr std::string_view AUTOMATIC_CHOICE = "Auto";

struct DelimiterOption {
    std::string_view text_key;  // the interface text the menu shows
    std::string_view label_de;
    std::string_view label_en;
    std::optional<char> delimiter;  // nothing: sniffed from the file
};

// Menu order.
inline constexpr DelimiterOption DELIMITER_OPTIONS[] = {
    {"opt_auto_detect", "Auto-Erkennung", "Auto Detect", std::nullopt},
    {"opt_comma", "Komma (,)", "Comma (,)", ','},
    {"opt_semicolon", "Semikolon (;)", "Semicolon (;)", ';'},
    {"opt_tab", "Tab (TSV)", "Tab (TSV)", '\t'},
};

struct EncodingOption {
    std::string_view label;     // the same in both languages
    std::string_view encoding;  // the reader's name for it
};

// Menu order, after the automatic entry (the label of opt_auto_detect).
inline constexpr EncodingOption ENCODING_OPTIONS[] = {
    {"UTF-8", "utf-8"},
    {"Latin-1 (ISO)", "latin1"},
    {"Windows-1252 (CP1252)", "cp1252"},
    {"Mac-Roman", "mac_roman"},
};

struct DelimiterChoice {
    std::optional<char> delimiter;  // nothing: sniffed from the file
    bool unknown = false;           // the value named neither a delimiter nor "Auto"
};
DelimiterChoice read_delimiter_choice(std::string_view stored_value);

struct EncodingChoice {
    std::optional<std::string> encoding;  // the reader's name; nothing: the automatic trials
    bool unknown = false;                 // the value named neither an encoding nor "Auto"
};
EncodingChoice read_encoding_choice(std::string_view stored_value);

// The delimiter a stored value names; nothing for "Auto", an automatic label or anything else.
std::optional<char> delimiter_for_choice(std::string_view stored_value);

// The encoding name a stored value names; nothing means the automatic trial order.
std::optional<std::string> encoding_for_choice(std::string_view stored_value);

// The entries of the two menus in the given interface language ("en" English, anything else
// German), in menu order.
std::vector<std::string> delimiter_menu_entries(std::string_view language);
std::vector<std::string> encoding_menu_entries(std::string_view language);

}  // namespace config
