// Writing an in-memory CSV table into a worksheet: the column names as the header in row 0, the
// data rows below in file order, starting in column 0, no index column. The styler relies on
// exactly this placement.
//
// Cells: values become numbers and dates by their column's rule (converter/value_typing.hpp), an
// empty value an empty cell, everything else a text cell holding exactly the value (never a
// formula). Header cells are always text.
//
// Thread-safe as far as its arguments are: one thread per worksheet.
#pragma once

#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

#include "converter/value_typing.hpp"
#include "csv/table.hpp"
#include "xlsx/workbook.hpp"
#include "xlsx/worksheet.hpp"

namespace converter {

// Writes the header into row `header_row` and the data rows [first_row, first_row + row_count) of
// the table (cut to the table's end) below it.
// Throws RunStopped when `stop` asks for it (checked every few thousand rows).
// Throws std::runtime_error naming source_file when the table has more columns than a worksheet
// holds (nothing is written then); xlsx::Error from the writer passes through (also for more rows
// than the sheet holds: callers hand each sheet at most SHEET_DATA_ROWS rows).
// Logs a WARNING naming source_file, the cell and the original length for every cell the writer
// had to cut to Excel's 32,767 characters.
// `worksheet` belongs to `book`; `typing` says how each block of rows is written, by the rows'
// places in the whole table. Returns whether values had to share number formats for want of room
// in the workbook (see TypedRowWriter).
bool write_table_to_sheet(xlsx::Workbook& book, xlsx::Worksheet& worksheet, const csv::Table& table,
                          const TableTyping& typing, const std::string& source_file,
                          const std::stop_token& stop = {}, size_t first_row = 0,
                          size_t row_count = SIZE_MAX, uint32_t header_row = 0);

// Throws std::runtime_error naming source_file when a table of `columns` columns does not fit a
// worksheet. Rows always fit: a long table goes on over further sheets (sheet_series.hpp).
void check_table_fits(size_t columns, const std::string& source_file);

// The WARNING for each cell the writer cut, from its truncated_cells() entry `first_cut` on.
void log_cut_cells(const xlsx::Worksheet& worksheet, size_t first_cut,
                   const std::string& source_file);

// A1 notation of a zero-based cell: (0, 0) is "A1", (10, 2) is "C11".
std::string cell_reference(size_t row, size_t column);

}  // namespace converter
