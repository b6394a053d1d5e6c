// The interface texts of the dashboard in German ("de", the default and fallback) and English
// ("en"). Both languages hold the same keys. Texts are shown as they stand: they may hold "{}"
// placeholders, filled by fill_placeholders, and line breaks; nothing is escaped.
//
// The labels of opt_auto_detect, opt_comma, opt_semicolon and opt_tab are also stored values
// (delimiter_override, encoding_override) that the CSV reader maps back: changing one of them
// changes what existing settings files mean.
//
// Constant data; thread-safe.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

namespace config {

using TextTable = std::map<std::string, std::string, std::less<>>;

// Language code -> (text key -> text).
const std::map<std::string, TextTable, std::less<>>& TRANSLATIONS();

// The text under key in the given language; a language without a table reads the German one; a
// key the table lacks gives the key itself.
std::string translate(std::string_view language, std::string_view key);

// A text of the engine (a failure's cause, German as the log keeps it) in `language`: in English
// its twin from the engine_ entries of the table, matched whole or sentence by sentence, the
// values in its places (a path, "ein PNG-Bild") put in as they stand or, where they are engine
// texts themselves, translated too. German, other languages and texts no entry matches are
// returned as they are.
std::string engine_text_in(std::string_view language, std::string_view german);

// Fills the "{}" placeholders of text with values in order, in one pass: a value's own "{}" is
// kept as it stands. Placeholders beyond the values stay "{}"; values beyond them are ignored.
std::string fill_placeholders(std::string_view text,
                              std::initializer_list<std::string_view> values);

}  // namespace config
