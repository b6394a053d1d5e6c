#include "batch/merge_append.hpp"

#include <exception>
#include <memory>
#include <utility>

#include "batch/merge_steps.hpp"
#include "config/log.hpp"
#include "config/paths.hpp"
#include "converter/post_processing.hpp"
#include "xlsx/workbook.hpp"

namespace batch {

namespace {

constexpr const char* SHEET_NAME = "Merged Data";

bool same_columns(const csv::Table& a, const csv::Table& b) {
    if (a.column_count() != b.column_count()) {
        return false;
    }
    for (size_t column = 0; column < a.column_count(); ++column) {
        if (a.column_name(column) != b.column_name(column)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> merge_append(const std::vector<std::string>& file_list,
                                        const std::string& output_file,
                                        const config::Settings& config,
                                        const ProgressCallback& progress_callback) {
    if (file_list.empty()) {
        return std::nullopt;
    }
    std::string where;
    std::unique_ptr<xlsx::Workbook> writer;
    bool writer_closed = false;
    try {
        const config::Settings settings = config;
        const size_t total = file_list.size();
        std::vector<csv::Table> tables;
        tables.reserve(total);
        for (size_t index = 0; index < total; ++index) {
            const std::string& input = file_list[index];
            where = input_place(index + 1, total, input);
            csv::Table table = read_merge_input(input, settings);
            if (!tables.empty() && !same_columns(tables.front(), table)) {
                config::log_warning(
                    "Spalten weichen von der ersten Datei ab, nach Spaltennamen ausgerichtet: " +
                    input);
            }
            tables.push_back(std::move(table));
            if (progress_callback) {
                progress_callback(static_cast<int>(index + 1), static_cast<int>(total));
            }
        }
        where = "Tabellen zusammenfügen";
        const csv::Table combined = csv::stack_tables(std::move(tables));

        where = "Arbeitsmappe anlegen: " + output_file;
        writer = std::make_unique<xlsx::Workbook>(config::path_from_utf8(output_file));
        where = "Blatt \"" + std::string(SHEET_NAME) + "\" schreiben und gestalten: " + output_file;
        write_styled_sheet(*writer, SHEET_NAME, combined, settings, output_file);
        where = "Arbeitsmappe schreiben: " + output_file;
        writer->close();
        writer_closed = true;
        where = "Ergebnis melden: " + output_file;
        config::log_info("Merged (Append) Excel-Datei erstellt: " + output_file);
        converter::post_process_output(output_file, settings);
        return output_file;
    } catch (...) {
        report_merge_failure("Fehler bei Merge-Append", where, std::current_exception());
        if (writer && !writer_closed) {
            close_after_failure(*writer);
        }
        return std::nullopt;
    }
}

}  // namespace batch
