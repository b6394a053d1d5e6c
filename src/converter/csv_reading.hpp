// Reading a CSV file robustly: the encoding and the delimiter come from the settings
// (`encoding_override`, `delimiter_override`, typed in config::ConversionSettings) or are found
// by trial, and header cleaning.
// Stateless; safe to call from several threads at once (each call opens its own files and the
// settings are only read).
#pragma once

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "config/conversion_settings.hpp"
#include "config/settings.hpp"
#include "csv/read_report.hpp"
#include "csv/row_consumer.hpp"
#include "csv/table.hpp"

namespace converter {

struct ReadOptions {
    // At most this many data rows below the header line.
    std::optional<size_t> row_limit;
    // Checked while reading; a stop request ends the read with csv::ReadStopped.
    std::stop_token stop;
    // When set, every trial hands its rows to it (see csv::RowConsumer) and the table read holds
    // the header alone.
    csv::RowConsumer* consumer = nullptr;
};

// A table with the encoding ("utf-8-sig", "cp1252" ...) and the delimiter that read it, and the
// reader's report (dialect, rows wider or narrower than the table).
struct CsvRead {
    csv::Table table;
    std::string encoding;
    char delimiter = ';';
    csv::ReadReport report;
};

// The exact message of the only failure read_csv_robust lets out.
inline constexpr const char* ENCODING_FAILURE_MESSAGE =
    "Encoding-Erkennung fehlgeschlagen \u2013 keine lesbare Kodierung gefunden.";

// Reads input_file with the first encoding trial that succeeds and logs what the read decided
// (an INFO line, and a WARNING about rows of another width). config == nullptr loads the
// settings afresh with get_config(). Throws std::runtime_error with ENCODING_FAILURE_MESSAGE when
// every trial fails (with chosen_encoding_failure_message when the settings chose the encoding and
// the bytes are not text in it); the failures of the single trials hang below it as a
// std::nested_exception chain (last trial outermost), each naming the file, the line, the byte
// offset and a hint.
csv::Table read_csv_robust(const std::string& input_file, const config::Settings* config,
                           const ReadOptions& options = {});

// The same with the settings already read.
csv::Table read_csv_robust(const std::string& input_file,
                           const config::ConversionSettings& settings,
                           const ReadOptions& options = {});
CsvRead read_csv_detailed(const std::string& input_file, const config::ConversionSettings& settings,
                          const ReadOptions& options);

// The preview's read: the header and at most `rows` data rows, with the settings given (the
// window's), and what the read chose. Throws as read_csv_robust does.
CsvRead read_preview(const std::string& input_file, const config::ConversionSettings& settings,
                     size_t rows);

// The delimiter of file_path sniffed from its first 2048 characters decoded as `encoding`
// ("utf-8-sig", "utf-8", "cp1252", "latin1", "mac_roman"): one of "," ";" "\t" "|".
// Never fails: an empty sample and every failure give ";".
std::string detect_delimiter(const std::string& file_path, const std::string& encoding);

// Trims white space from every column name and turns each remaining LF, CR and tab into one
// blank. Values are not touched. Returns the table it was given.
csv::Table& clean_headers(csv::Table& table);
// One header text as clean_headers leaves it.
std::string clean_header_name(std::string_view name);

}  // namespace converter
