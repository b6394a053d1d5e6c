// The program's log, Orvanta.log in the base directory, appended in UTF-8. Lines look like
//   2026-12-15 08:01:02,345 - INFO - Excel-Datei erstellt: report.xlsx
// (local time). A message holding line breaks is one entry: its later lines carry no time stamp.
// Every call is thread-safe and writes its entry whole, flushed at once. Without an open log the
// calls do nothing; none of them throws.
#pragma once

#include <string>
#include <string_view>

namespace config {

// Opens the log for appending and writes the start line "--- Programmstart (v2.0.0) ---".
// When the file cannot be opened the program runs without a log.
void setup_logging();

// Opens the log at an explicit path given as UTF-8 (tests); returns whether it is open. An
// already open log is closed first.
bool open_log_file(const std::string& path);
void close_log();

void log_info(std::string_view message);
void log_warning(std::string_view message);
void log_error(std::string_view message);

}  // namespace config
