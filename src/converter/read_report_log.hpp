// The log lines of one successful CSV read, worded from the reader's report: an INFO naming the
// encoding and the delimiter used (and whether the settings fixed them or they were found), and
// WARNINGs for what the read had to change or could not tell apart: data rows wider or narrower
// than the table's reference width, a quote never closed, characters dropped because a
// workbook cannot hold them, a file without any record. Thread-safe
// as far as the log is.
#pragma once

#include <cstddef>
#include <string>

#include "csv/read_error.hpp"
#include "csv/read_report.hpp"

namespace converter {

struct ReadOrigin {
    bool encoding_from_settings = false;
    bool delimiter_from_settings = false;
};

// `columns`: the width of the table read.
void log_read_report(const csv::ReadReport& report, ReadOrigin origin, size_t columns,
                     const std::string& input_file);

// The wordings, for the log lines and their tests.
std::string read_summary_message(const csv::ReadReport& report, ReadOrigin origin,
                                 const std::string& input_file);
// Empty when every data row had the reference width.
std::string row_width_message(const csv::ReadReport& report, const std::string& input_file);
// Empty when every quote was closed.
std::string open_quote_message(const csv::ReadReport& report, const std::string& input_file);
// The INFO about lines before the table (a preamble); empty when there were none.
std::string preamble_message(const csv::ReadReport& report, const std::string& input_file);
// The INFO about a first line read as data (the columns named Column1 ... Column<columns>), the
// INFO about an empty last field on every line that made no column, and the WARNING about lines
// equal to the header left out of the table; each empty when the read met nothing of the kind.
std::string no_header_row_message(const csv::ReadReport& report, size_t columns,
                                  const std::string& input_file);
std::string trailing_delimiter_message(const csv::ReadReport& report,
                                       const std::string& input_file);
std::string repeated_header_message(const csv::ReadReport& report, const std::string& input_file);
// The INFO about several tables in one file, naming each one's header line; empty for one.
std::string several_tables_message(const csv::ReadReport& report, const std::string& input_file);
// The WARNING about broken UTF-16 units read as U+FFFD; empty when there were none.
std::string replaced_units_message(const csv::ReadReport& report, const std::string& input_file);
// Empty when no character had to be dropped.
std::string dropped_characters_message(const csv::ReadReport& report,
                                       const std::string& input_file);
// Empty when the file held a record.
std::string empty_file_message(const csv::ReadReport& report, const std::string& input_file);

// The WARNING for a file that looked like UTF-8 (valid multi-byte sequences) but failed it and
// was read with a later trial's encoding: umlauts may now read as "Ã¶".
void log_utf8_fallback(const csv::ReadError& utf8_failure, const csv::ReadReport& report,
                       const std::string& input_file);
std::string utf8_fallback_message(const csv::ReadError& utf8_failure, const csv::ReadReport& report,
                                  const std::string& input_file);

}  // namespace converter
