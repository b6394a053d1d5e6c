#include "batch/merge_tabs.hpp"

#include <exception>
#include <memory>

#include "batch/merge_place.hpp"
#include "batch/merge_target.hpp"
#include "batch/repeated_inputs.hpp"
#include "batch/sheet_names.hpp"
#include "config/log.hpp"
#include "config/paths.hpp"
#include "converter/conversion_steps.hpp"
#include "converter/failure_trace.hpp"
#include "converter/planned_sheets.hpp"
#include "csv/encoding.hpp"
#include "csv/reader.hpp"
#include "xlsx/workbook.hpp"

namespace batch {

std::optional<std::string> merge_to_tabs(const std::vector<std::string>& file_list,
                                         const std::string& output_file,
                                         const config::Settings& config,
                                         const ProgressCallback& progress_callback,
                                         const std::stop_token& stop) {
    return merge_to_tabs(file_list, output_file, config::conversion_settings(config),
                         progress_callback, stop);
}

std::optional<std::string> merge_to_tabs(const std::vector<std::string>& file_list,
                                         const std::string& named_target,
                                         const config::ConversionSettings& settings,
                                         const ProgressCallback& progress_callback,
                                         const std::stop_token& stop,
                                         std::vector<SpreadTable>* spread) {
    if (file_list.empty()) {
        return std::nullopt;
    }
    const MergeTargetFile target = merge_target_file(named_target);
    const std::string& output_file = target.path;
    using converter::Step;
    Step step = Step::CreateWriter;
    std::string current_input;  // the input being merged, for the failure's entry
    std::unique_ptr<xlsx::Workbook> writer;
    size_t sheets_finished = 0;
    std::vector<SpreadTable> spread_here;
    const size_t total = file_list.size();
    try {
        refuse_target_among_inputs(file_list, output_file);
        refuse_target_that_is_no_workbook(output_file);
        if (!target.warning.empty()) {
            config::log_warning(target.warning);
        }
        warn_about_repeated_inputs(file_list);
        writer = std::make_unique<xlsx::Workbook>(config::path_from_utf8(output_file));
        SheetNamer sheet_names;
        for (size_t index = 0; index < total; ++index) {
            const std::string& input = file_list[index];
            current_input = input_place(index + 1, total, input);
            step = Step::Read;
            converter::throw_if_stopped(stop);
            // Two reads of the file, none holding its rows: memory stays bounded whatever the
            // inputs' number and size.
            const converter::FilePlan plan = converter::plan_file(input, settings, stop);
            std::vector<std::string> sheets;
            const converter::SheetNaming naming = [&](size_t number) {
                sheets.push_back(number == 1 ? sheet_names.name_for(input)
                                             : sheet_names.further_name_for(input));
                return sheets.back();
            };
            if (!plan.read.table.later_tables().empty()) {
                // Several tables in one file are typed and placed each by its own values, on
                // the whole-table road: read again as the first read found it, and held.
                const csv::ReadSpec spec{plan.read.delimiter,
                                         *csv::encoding_from_name(plan.read.encoding), std::nullopt,
                                         stop};
                csv::Table table = csv::read_csv(input, spec);
                if (settings.header_cleaning)
                    converter::clean_headers(table);
                const converter::TableTyping typing =
                    converter::type_table(table, settings.detect_values, input);
                converter::write_styled_sheet(*writer, naming, table, typing, settings, input, step,
                                              stop);
            } else {
                if (settings.detect_values)
                    converter::log_column_rules(plan.rules, csv::make_table(plan.names, {}), input);
                step = Step::WriteTable;
                converter::SheetSeries series(*writer, naming, plan.names, plan.preamble,
                                              settings.detect_values, input);
                series.use_rules(plan.rules);
                converter::stream_planned_rows(input, plan, series, stop, step);
                step = Step::Style;
                series.finish(plan.lengths, settings);
            }
            if (sheets.size() > 1) {
                spread_here.push_back({input, sheets.size(), std::move(sheets)});
            }
            ++sheets_finished;
            if (progress_callback) {
                progress_callback(static_cast<int>(index + 1), static_cast<int>(total));
            }
        }
        current_input.clear();
        converter::throw_if_stopped(stop);
        converter::finish_workbook(*writer, output_file,
                                   "Merged (Tabs) Excel-Datei erstellt: ", settings, step);
        if (spread) {
            *spread = std::move(spread_here);
        }
        return output_file;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        const bool stopped = converter::stopped_on_request(failure, stop);
        // The sheets finished so far are kept only where they replace nothing; a file at the
        // target stays as it was. Without any finished sheet, or after a stop, nothing is kept.
        enum class Partial { None, Kept, Discarded } partial = Partial::None;
        if (writer && sheets_finished > 0 && !stopped) {
            try {
                partial = writer->close_without_replacing() ? Partial::Kept : Partial::Discarded;
            } catch (...) {
                // The failure being reported says enough; nothing reached the target.
            }
        }
        writer.reset();
        const std::string message = "Fehler bei Merge-Tabs: " + converter::failure_message(failure);
        const std::string place = merge_place(step, current_input, output_file);
        converter::report_failure({{message, "Merge abgebrochen bei: " + place},
                                   message,
                                   "Merge-Tabs angehalten: " + output_file,
                                   "Merge-Tabs, " + place},
                                  failure, stop);
        if (partial == Partial::Kept) {
            config::log_warning("Unvollständige Arbeitsmappe mit " +
                                std::to_string(sheets_finished) + " von " + std::to_string(total) +
                                " Blättern geschrieben: " + output_file);
        } else if (partial == Partial::Discarded) {
            config::log_info(
                "Unvollständige Arbeitsmappe verworfen, die vorhandene Datei bleibt unverändert: " +
                output_file);
        }
        return std::nullopt;
    }
}

}  // namespace batch
