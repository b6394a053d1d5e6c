// Sheet names as Excel counts and compares them: lengths in UTF-16 units, comparison ignoring
// letter case. For callers that choose names before handing them to Workbook::add_worksheet.
// Pure functions; thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace xlsx {

inline constexpr std::size_t MAX_SHEET_NAME_UNITS = 31;

// The longest prefix of at most max_units UTF-16 units, never splitting a character; a byte that
// starts no valid UTF-8 sequence counts as one unit.
std::string cut_to_utf16_units(std::string_view text, std::size_t max_units);

// Every character Excel refuses in a sheet name ([ ] : * ? / \, control characters) and every
// byte that is no valid UTF-8 replaced by `replacement`.
std::string replace_refused_sheet_name_characters(std::string_view name, char replacement);

// The form two names share when Excel takes them for the same sheet (letter case ignored).
std::string sheet_name_key(std::string_view name);

}  // namespace xlsx
