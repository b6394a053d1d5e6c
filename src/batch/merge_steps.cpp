/*
 * Reads a merge input into a table, writes a table as a styled sheet, and handles the end of a
 * failed merge. Reading and writing let their exceptions pass to the caller, while reporting and
 * closing swallow theirs, so that trouble on the failure road cannot replace the failure being
 * handled.
 */
#include "batch/merge_steps.hpp"

#include <stdexcept>

#include "config/log.hpp"
#include "converter/csv_reading.hpp"
#include "converter/error_box.hpp"
#include "converter/failure_trace.hpp"
#include "converter/sheet_writing.hpp"
#include "converter/styling.hpp"
#include "converter/table_rename_log.hpp"

std::string input_place(size_t number, size_t total, const std::string& input) {
    return "Eingabe " + std::to_string(number) + " von " + std::to_string(total) + ": " + input;
}

csv::Table read_merge_input(const std::string& input, const Settings& settings) {
    csv::Table table = read_csv_robust(input, &settings);
    if (setting_bool(settings, "header_cleaning", true)) {
        clean_headers(table);
    }
    return table;
}

void write_styled_sheet(xlsx::Workbook& writer, const std::string& sheet_name,
                        const csv::Table& table, const Settings& settings,
                        const std::string& source) {
    write_table_to_sheet(writer.add_worksheet(sheet_name), table, source);
    // Styling works on the sheet already filled, fetched back by its name; the null check turns a
    // failed lookup into an exception before the pointer is used.
    xlsx::Worksheet* worksheet = writer.get_worksheet_by_name(sheet_name);
    if (worksheet == nullptr) {
        throw std::logic_error("Tabellenblatt fehlt: " + sheet_name);
    }
    apply_excel_style(*worksheet, table, settings);
    log_table_renames(*worksheet, source);
}

void report_merge_failure(const std::string& title, const std::string& where,
                          const std::exception_ptr& failure) {
    try {
        const std::string message = title + ": " + failure_message(failure);
        // Logged before the box opens, so the entry already exists while the box waits for the
        // user.
        log_error(message + "\nMerge abgebrochen bei: " + where + "\n" + failure_chain(failure));
        show_error(message);
    } catch (...) {
        // Only an allocation failure gets here; the merge still returns its empty result.
    }
}

void close_after_failure(xlsx::Workbook& writer) noexcept {
    try {
        // An exception leaving a noexcept function would end the program, hence the catch-all.
        writer.close();
    } catch (...) {
    }
}
