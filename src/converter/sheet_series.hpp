// A table longer than a worksheet goes on over further sheets: each holds the header row again
// and a complete table of its own, with the same design, widths and frozen header as the first.
// Rows keep their order; the first sheet fills up before the next begins. Lines that stood before
// the table in the file (a preamble) stand above it on the first sheet only.
//
// Names: the first sheet has its own name; further ones are named by the caller's rule (a
// SheetNaming). The usual rule (continuation_sheet_name) adds " (2)", " (3)" ... to the first name.
//
// Pure functions and a logging helper; thread-safe as far as the log is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/cell_rules.hpp"

namespace converter {

// Data rows one sheet holds below its header row.
inline constexpr size_t SHEET_DATA_ROWS = xlsx::MAX_ROWS - 1;

// The name of sheet `number` (1 = the first) of a table's sheets.
using SheetNaming = std::function<std::string(size_t number)>;

// "Daten-Export" and 3 give "Daten-Export (3)"; the first name is cut so the whole stays within
// Excel's 31 characters. Number 1 gives the first name itself.
std::string continuation_sheet_name(std::string_view first_name, size_t number);
SheetNaming numbered_sheets(std::string first_name);

// The first sheet's header row: below the lines before the table (a preamble) and one empty row,
// or the top row when there are none. Further sheets start at the top.
uint32_t header_row_below(size_t preamble_lines);

// Where data row `row` (0 = the first below the header) of a table goes: the sheet (0 = the
// first) and the data row on that sheet, when the first sheet's header is in `first_header_row`.
struct SheetSlot {
    size_t sheet;
    size_t row;
};
SheetSlot sheet_slot(size_t row, uint32_t first_header_row = 0);
// Sheets needed for `rows` data rows (at least one), and the data rows on sheet `sheet`.
size_t sheets_for_rows(size_t rows, uint32_t first_header_row = 0);
size_t rows_on_sheet(size_t sheet, size_t rows, uint32_t first_header_row = 0);

// The WARNING that a table went on over further sheets, naming each of them; nothing for one
// sheet. It names the rows that applied: those of the first sheet below the lines before the
// table, where there are such.
void log_table_spread(size_t rows, const std::vector<std::string>& sheet_names,
                      const std::string& source_file, uint32_t first_header_row = 0);
std::string table_spread_message(size_t rows, const std::vector<std::string>& sheet_names,
                                 const std::string& source_file, uint32_t first_header_row = 0);

}  // namespace converter
