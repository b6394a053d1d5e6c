// The WARNING about the Excel table's column names that had to change (empty or repeated names,
// which Excel refuses): one entry per worksheet listing every rename, so that a header cell that
// now reads "1_2" or "Column3" can be traced back to the file. Thread-safe as far as the log is.
#pragma once

#include <string>

#include "xlsx/worksheet.hpp"

namespace converter {

// Logs nothing when no name changed.
void log_table_renames(const xlsx::Worksheet& worksheet, const std::string& source_file);

// The wording; empty when no name changed.
std::string table_renames_message(const std::vector<xlsx::RenamedColumn>& renamed,
                                  const std::string& source_file);

}  // namespace converter
