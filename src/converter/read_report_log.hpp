// The log lines of one successful CSV read, worded from the reader's report: an INFO naming the
// encoding and the delimiter used (and whether the settings fixed them or they were found), and a
// WARNING when data rows were wider or narrower than the table's reference width. Thread-safe as
// far as the log is.
#pragma once

#include <string>

#include "csv/read_report.hpp"

namespace converter {

struct ReadOrigin {
    bool encoding_from_settings = false;
    bool delimiter_from_settings = false;
};

void log_read_report(const csv::ReadReport& report, ReadOrigin origin,
                     const std::string& input_file);

// The wordings, for the log lines and their tests.
std::string read_summary_message(const csv::ReadReport& report, ReadOrigin origin,
                                 const std::string& input_file);
// Empty when every data row had the reference width.
std::string row_width_message(const csv::ReadReport& report, const std::string& input_file);

}  // namespace converter
