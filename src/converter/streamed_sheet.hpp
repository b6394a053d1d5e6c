// A single file's conversion without holding the file: its rows go into the sheet while it is
// read, and the reader drops them. The writer's threads then work while the file is still being
// read, and memory stays near the size of the shared texts instead of the file's.
//
// The result is the workbook the whole-table road (read_and_clean, write_styled_sheet) gives:
// - The workbook is created with the file's first record, so an unreadable file fails as a read.
//   Each encoding trial starts a new workbook; the one of a failed trial is thrown away unseen.
// - Rows past a sheet's last row go on in further sheets ("{sheet_name} (2)" ...), each starting
//   with the header row again; cells past Excel's last column are counted, not written: once the
//   read has ended, check_table_fits refuses the table with the message it always gives.
// - Numbers and dates: the first rows (up to 20,000, or 8 MB of text) wait until they decide the
//   columns, and the read goes on gathering every value. Should the whole file decide a column
//   otherwise than those rows did, the workbook is thrown away and the file read again, written
//   by the decision of every value; otherwise one read was all it took.
// - Header cells are written as cleaned; a table (add_table) gives generated names to columns that
//   only data rows reach. Without a table such a file is read again and written the whole-table
//   way, so those header cells get their generated names too.
//
// Thread-safety: one call per workbook; runs on the caller's thread (the writer adds its own).
#pragma once

#include <cstddef>
#include <memory>
#include <stop_token>
#include <string>

#include "config/conversion_settings.hpp"
#include "converter/conversion_steps.hpp"
#include "xlsx/workbook.hpp"

namespace converter {

// Reads `input_file` into the sheet `sheet_name` of a new workbook at `output_file`, styles it and
// leaves the unclosed workbook in `writer`. Failures reach the caller as they would from the
// steps of the whole-table road, with `step` telling which step was running. Returns the number
// of sheets the table took.
size_t write_sheet_while_reading(std::unique_ptr<xlsx::Workbook>& writer,
                                 const std::string& input_file, const std::string& output_file,
                                 const std::string& sheet_name,
                                 const config::ConversionSettings& settings, Step& step,
                                 const std::stop_token& stop);

}  // namespace converter
