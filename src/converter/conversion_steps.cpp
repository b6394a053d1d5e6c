#include "converter/conversion_steps.hpp"

#include <algorithm>

#include "config/log.hpp"
#include "converter/csv_reading.hpp"
#include "converter/error_box.hpp"
#include "converter/failure_cause.hpp"
#include "converter/failure_trace.hpp"
#include "converter/post_processing.hpp"
#include "converter/sheet_of_tables.hpp"
#include "converter/sheet_writing.hpp"
#include "converter/styling.hpp"
#include "converter/table_rename_log.hpp"
#include "csv/stopped.hpp"

namespace converter {

std::string_view step_name(Step step) {
    switch (step) {
        case Step::Read:
            return "CSV-Datei lesen (read_csv_robust)";
        case Step::CreateWriter:
            return "Arbeitsmappe anlegen";
        case Step::WriteTable:
            return "Tabelle ins Blatt schreiben";
        case Step::Style:
            return "Tabellenblatt gestalten (apply_excel_style)";
        case Step::Close:
            return "Arbeitsmappe schließen";
        case Step::Combine:
            return "Tabellen zusammenfügen";
        case Step::Finish:
            return "Ergebnis melden";
    }
    return "?";
}

void throw_if_stopped(const std::stop_token& stop) {
    if (stop.stop_requested()) {
        throw RunStopped();
    }
}

csv::Table read_and_clean(const std::string& input, const config::ConversionSettings& settings,
                          const std::stop_token& stop) {
    ReadOptions options;
    options.stop = stop;
    csv::Table table = read_csv_robust(input, settings, options);
    if (settings.header_cleaning) {
        clean_headers(table);
    }
    return table;
}

size_t write_styled_sheet(xlsx::Workbook& writer, const SheetNaming& naming,
                          const csv::Table& table, const TableTyping& typing,
                          const config::ConversionSettings& settings, const std::string& source,
                          Step& step, const std::stop_token& stop) {
    if (!table.later_tables().empty())
        return write_tables_on_sheets(writer, naming, table, typing.detect, settings, source, step,
                                      stop);
    const size_t rows = table.row_count();
    const uint32_t first_header_row = header_row_below(table.preamble().size());
    const size_t sheets = sheets_for_rows(rows, first_header_row);
    // Every sheet gets the widths the first one's rows call for.
    const SampledLengths lengths = sampled_lengths(table);
    size_t first_row = 0;
    std::vector<std::string> sheet_names;
    bool shared_formats = false;
    for (size_t index = 0; index < sheets; ++index) {
        step = Step::WriteTable;
        sheet_names.push_back(naming(index + 1));
        xlsx::Worksheet& worksheet = writer.add_worksheet(sheet_names.back());
        const uint32_t header_row = index == 0 ? first_header_row : 0;
        if (index == 0 && !table.preamble().empty()) {
            worksheet.write_rows_above(table.preamble());
            log_cut_cells(worksheet, 0, source);
        }
        const size_t sheet_rows = rows_on_sheet(index, rows, first_header_row);
        shared_formats |= write_table_to_sheet(writer, worksheet, table, typing, source, stop,
                                               first_row, sheet_rows, header_row);
        first_row += sheet_rows;
        step = Step::Style;
        apply_style_plan(worksheet, plan_excel_style(table, sheet_rows, lengths, settings),
                         header_row);
        // The same header on every sheet: its renames are told once.
        if (index == 0)
            log_table_renames(worksheet, source);
    }
    if (shared_formats)
        log_shared_formats(source);
    log_table_spread(rows, sheet_names, source, first_header_row);
    return sheets;
}

size_t write_styled_sheet(xlsx::Workbook& writer, const std::string& sheet_name,
                          const csv::Table& table, const TableTyping& typing,
                          const config::ConversionSettings& settings, const std::string& source,
                          Step& step, const std::stop_token& stop) {
    return write_styled_sheet(writer, numbered_sheets(sheet_name), table, typing, settings, source,
                              step, stop);
}

void finish_workbook(xlsx::Workbook& writer, const std::string& output_file,
                     std::string_view done_message, const config::ConversionSettings& settings,
                     Step& step) {
    step = Step::Close;
    writer.close();
    step = Step::Finish;
    config::log_info(std::string(done_message) + output_file);
    post_process_output(output_file, settings);
}

bool stopped_on_request(const std::exception_ptr& failure, const std::stop_token& stop) {
    if (!stop.stop_requested()) {
        return false;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const RunStopped&) {
        return true;
    } catch (const csv::ReadStopped&) {
        return true;
    } catch (...) {
        return false;
    }
}

std::string report_failure(const FailureReport& report, const std::exception_ptr& failure,
                           const std::stop_token& stop) {
    std::string cause;
    try {
        if (stopped_on_request(failure, stop)) {
            config::log_info(report.stopped_line);
            return cause;
        }
        std::vector<std::string> entry = report.entry_head;
        for (auto& line : failure_chain_lines(failure)) {
            entry.push_back(std::move(line));
        }
        config::log_entry_lines(config::LogLevel::Error, entry);
        cause = failure_cause(failure);
        config::notify_failure(report.subject + ": " + cause);
        if (report.show_box) {
            show_error(report.box_message);
        } else {
            log_error_without_box(report.box_message);
        }
    } catch (...) {
        // Only an allocation failure gets here; the run still returns its empty result.
    }
    return cause;
}

}  // namespace converter
