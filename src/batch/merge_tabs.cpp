#include "batch/merge_tabs.hpp"

#include <exception>
#include <memory>

#include "batch/merge_steps.hpp"
#include "batch/sheet_names.hpp"
#include "config/log.hpp"
#include "config/paths.hpp"
#include "converter/post_processing.hpp"
#include "xlsx/workbook.hpp"

namespace batch {

std::optional<std::string> merge_to_tabs(const std::vector<std::string>& file_list,
                                         const std::string& output_file,
                                         const config::Settings& config,
                                         const ProgressCallback& progress_callback) {
    if (file_list.empty()) {
        return std::nullopt;
    }
    std::string where = "Arbeitsmappe anlegen: " + output_file;
    std::unique_ptr<xlsx::Workbook> writer;
    bool writer_closed = false;
    size_t sheets_finished = 0;
    try {
        const config::Settings settings = config;
        writer = std::make_unique<xlsx::Workbook>(config::path_from_utf8(output_file));
        SheetNamer sheet_names;
        const size_t total = file_list.size();
        for (size_t index = 0; index < total; ++index) {
            const std::string& input = file_list[index];
            where = input_place(index + 1, total, input);
            const csv::Table table = read_merge_input(input, settings);
            write_styled_sheet(*writer, sheet_names.name_for(input), table, settings, input);
            ++sheets_finished;
            if (progress_callback) {
                progress_callback(static_cast<int>(index + 1), static_cast<int>(total));
            }
        }
        where = "Arbeitsmappe schreiben: " + output_file;
        writer->close();
        writer_closed = true;
        where = "Ergebnis melden: " + output_file;
        config::log_info("Merged (Tabs) Excel-Datei erstellt: " + output_file);
        converter::post_process_output(output_file, settings);
        return output_file;
    } catch (...) {
        report_merge_failure("Fehler bei Merge-Tabs", where, std::current_exception());
        // Closing keeps the sheets finished so far. Without any, closing would only replace
        // whatever the target held with an empty workbook, so the target is left alone.
        if (writer && !writer_closed && sheets_finished > 0) {
            close_after_failure(*writer);
        }
        return std::nullopt;
    }
}

}  // namespace batch
