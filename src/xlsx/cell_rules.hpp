// Rules about what a cell or a sheet name may hold, shared by the writer and its callers.
//
// Pure functions without state: safe to call from any thread.
#pragma once

#include <cstddef>
#include <string_view>

namespace xlsx {

// True when `text` is a plain decimal number that can be stored as a number cell without changing
// what the user sees: optional '-', no leading zero before other digits, optional fraction with at
// least one digit, optional exponent, at most 15 significant digits. Everything else ("004711",
// 16-digit codes, "1.250,00", dates, "+5", " 5", "1.", ".5", "NaN", "inf") stays text.
bool is_exact_number(std::string_view text);

// True when Excel accepts `name` as a worksheet name: 1 to 31 UTF-16 units of valid UTF-8, none of
// [ ] : * ? / \ or a control character, no leading or trailing apostrophe, not "History" in any
// letter case. Uniqueness within a workbook is checked by Workbook::add_worksheet.
bool is_valid_sheet_name(std::string_view name);

// True for a character Excel refuses anywhere in a worksheet name: [ ] : * ? / \, a control
// character, U+FFFE or U+FFFF.
bool is_refused_sheet_name_character(char32_t code_point);

// Excel's limits.
inline constexpr std::size_t MAX_ROWS = 1'048'576;
inline constexpr std::size_t MAX_COLUMNS = 16'384;
inline constexpr std::size_t MAX_CELL_CHARACTERS = 32'767;  // counted in UTF-16 units
inline constexpr double MAX_COLUMN_WIDTH = 255.0;           // in characters

}  // namespace xlsx
