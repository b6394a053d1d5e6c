#include "batch/merge_append.hpp"

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <utility>

#include "batch/merge_place.hpp"
#include "batch/merge_target.hpp"
#include "batch/repeated_inputs.hpp"
#include "config/log.hpp"
#include "config/paths.hpp"
#include "converter/conversion_steps.hpp"
#include "converter/failure_trace.hpp"
#include "converter/planned_sheets.hpp"
#include "xlsx/utf8.hpp"
#include "xlsx/workbook.hpp"

namespace batch {

namespace {

constexpr const char* SHEET_NAME = "Merged Data";

// The merged table's columns: the union of the inputs' names in first-seen order (in their first
// spelling), compared as the Excel table compares them ("Name" and "name" are one column), where
// a name occurring k times in one input lines up with its k-th occurrence in the others.
struct MergedColumns {
    std::vector<std::string> names;
    std::vector<std::vector<size_t>> columns;  // per part: its column -> the merged column
};

MergedColumns merge_columns(const std::vector<const converter::PlannedPart*>& parts) {
    MergedColumns merged;
    std::map<std::pair<std::string, size_t>, size_t> merged_column;
    for (const converter::PlannedPart* part : parts) {
        std::map<std::string, size_t> occurrences;
        std::vector<size_t>& columns = merged.columns.emplace_back();
        for (const std::string& name : part->names) {
            std::string key = xlsx::detail::fold_case(name);
            const size_t occurrence = occurrences[key]++;
            const auto [entry, added] =
                merged_column.try_emplace({std::move(key), occurrence}, merged.names.size());
            if (added)
                merged.names.push_back(name);
            columns.push_back(entry->second);
        }
    }
    return merged;
}

// The input's file name as a cell's text: bytes that are no UTF-8 (a Linux file name may hold
// any) become U+FFFD.
std::string file_name_cell(const std::string& input) {
    const std::string name = config::file_name_utf8(input);
    std::string text;
    for (size_t at = 0; at < name.size();) {
        char32_t code_point = 0;
        const size_t length = xlsx::detail::decode_utf8(name, at, code_point);
        if (length == 0) {
            xlsx::detail::append_utf8(text, U'\uFFFD');
            ++at;
        } else {
            text.append(name, at, length);
            at += length;
        }
    }
    return text;
}

// The lines above the merged table: one block per input that had lines before its table, in
// input order, headed by the input's file name, so that every row can be traced to its account
// or month.
class PreambleBlocks {
  public:
    void add(const std::string& input, const std::vector<std::vector<std::string>>& lines) {
        if (lines.empty())
            return;
        lines_.push_back({file_name_cell(input)});
        lines_.insert(lines_.end(), lines.begin(), lines.end());
        inputs_.push_back(input);
    }

    // The lines, once; logs which inputs they came from.
    std::vector<std::vector<std::string>> take_lines() {
        if (lines_.empty())
            return {};
        std::string names;
        for (const auto& input : inputs_)
            names += (names.empty() ? "" : ", ") + input;
        config::log_info(
            "Zeilen vor der Tabelle stehen über der zusammengeführten Tabelle, je "
            "Datei ein Block unter ihrem Namen: " +
            names);
        return std::move(lines_);
    }

  private:
    std::vector<std::vector<std::string>> lines_;
    std::vector<std::string> inputs_;
};

// The merged table has one header: a file's later tables (each after an empty line with a
// header of its own) line up by their own names as further inputs do. The read's INFO line
// speaks of tables of their own, as in a workbook of the file alone, so the merge says what it
// did instead.
void tell_later_tables(const csv::ReadReport& report, const std::string& input) {
    if (report.later_tables.empty())
        return;
    std::string lines;
    for (const csv::TableStart& later : report.later_tables)
        lines += (lines.empty() ? "" : ", ") + std::to_string(later.line);
    config::log_info("Weitere Tabellen der Datei (Kopfzeilen in Zeile " + lines +
                     ") stehen in der zusammengeführten Tabelle statt als eigene Excel-Tabellen, "
                     "nach ihren Spaltennamen ausgerichtet: " +
                     input);
}

}  // namespace

// Only reads the conversion settings out of the general ones; the merge itself is in the overload
// below.
std::optional<std::string> merge_append(const std::vector<std::string>& file_list,
                                        const std::string& output_file,
                                        const config::Settings& config,
                                        const ProgressCallback& progress_callback,
                                        const std::stop_token& stop) {
    return merge_append(file_list, output_file, config::conversion_settings(config),
                        progress_callback, stop);
}

std::optional<std::string> merge_append(const std::vector<std::string>& file_list,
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
    std::string current_input;
    std::unique_ptr<xlsx::Workbook> writer;
    try {
        refuse_target_among_inputs(file_list, output_file);
        refuse_target_that_is_no_workbook(output_file);
        if (!target.warning.empty()) {
            config::log_warning(target.warning);
        }
        warn_about_repeated_inputs(file_list);
        step = Step::Read;
        const size_t total = file_list.size();
        // Each input is read twice and its rows are never held: a first read decides its
        // columns' rules (typed by its own columns, so a German and an English file's amounts
        // both become numbers), the second writes its rows.
        std::vector<converter::FilePlan> plans;
        plans.reserve(total);
        std::vector<std::vector<converter::PlannedPart>> parts;  // per input, its tables
        parts.reserve(total);
        size_t planned_rows = 0;
        PreambleBlocks preamble;
        for (size_t index = 0; index < total; ++index) {
            const std::string& input = file_list[index];
            current_input = input_place(index + 1, total, input);
            converter::throw_if_stopped(stop);
            // The widths follow the merged table's first rows, wherever they come from.
            const size_t sample_rows =
                converter::WIDTH_SAMPLE_ROWS - std::min(planned_rows, converter::WIDTH_SAMPLE_ROWS);
            converter::FilePlan plan = converter::plan_file(input, settings, stop, sample_rows);
            tell_later_tables(plan.read.report, input);
            parts.push_back(converter::plan_parts(input, plan, settings, stop));
            // Compared table by first table: a later table's columns in the whole file's names
            // make no difference.
            if (parts.size() > 1 && parts.back().front().names != parts.front().front().names) {
                config::log_warning(
                    "Spalten weichen von der ersten Datei ab, nach Spaltennamen ausgerichtet: " +
                    input);
            }
            preamble.add(input, plan.preamble);
            planned_rows += plan.rows;
            plans.push_back(std::move(plan));
            if (progress_callback) {
                progress_callback(static_cast<int>(index + 1), static_cast<int>(total));
            }
        }
        current_input.clear();
        step = Step::Combine;
        std::vector<const converter::PlannedPart*> all_parts;
        std::vector<size_t> input_of_part;
        for (size_t index = 0; index < total; ++index) {
            for (const converter::PlannedPart& part : parts[index]) {
                all_parts.push_back(&part);
                input_of_part.push_back(index);
            }
        }
        const MergedColumns merged = merge_columns(all_parts);
        const csv::Table names = csv::make_table(merged.names, {});
        std::vector<converter::ColumnRules> rules(all_parts.size());
        converter::SampledLengths lengths;
        for (size_t index = 0; index < all_parts.size(); ++index) {
            const converter::PlannedPart& part = *all_parts[index];
            const std::vector<size_t>& columns = merged.columns[index];
            rules[index].resize(merged.names.size());
            for (size_t column = 0; column < columns.size(); ++column) {
                if (column < part.rules.size())
                    rules[index][columns[column]] = part.rules[column];
                const size_t longest = part.lengths.of(column);
                if (longest > 0) {
                    lengths.longest.resize(std::max(lengths.longest.size(), columns[column] + 1));
                    lengths.longest[columns[column]] =
                        std::max(lengths.longest[columns[column]], longest);
                }
            }
            if (settings.detect_values)
                converter::log_column_rules(rules[index], names, file_list[input_of_part[index]]);
        }

        step = Step::CreateWriter;
        converter::throw_if_stopped(stop);
        writer = std::make_unique<xlsx::Workbook>(config::path_from_utf8(output_file));
        step = Step::WriteTable;
        converter::SheetSeries series(*writer, converter::numbered_sheets(SHEET_NAME), merged.names,
                                      preamble.take_lines(), settings.detect_values, output_file);
        for (size_t index = 0, part = 0; index < total; ++index) {
            current_input = input_place(index + 1, total, file_list[index]);
            std::vector<converter::PartRoute> routes;
            for (; part < all_parts.size() && input_of_part[part] == index; ++part)
                routes.push_back({all_parts[part], &rules[part], &merged.columns[part]});
            converter::stream_planned_parts(file_list[index], plans[index], series, routes, stop,
                                            step);
        }
        current_input.clear();
        step = Step::Style;
        std::vector<std::string> sheets = series.finish(lengths, settings);
        converter::throw_if_stopped(stop);
        converter::finish_workbook(*writer, output_file,
                                   "Merged (Append) Excel-Datei erstellt: ", settings, step);
        if (spread && sheets.size() > 1) {
            *spread = {{SHEET_NAME, sheets.size(), std::move(sheets)}};
        }
        return output_file;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // A failed append merge leaves the target as it was.
        writer.reset();
        const std::string message =
            "Fehler bei Merge-Append: " + converter::failure_message(failure);
        const std::string place = merge_place(step, current_input, output_file);
        converter::report_failure({{message, "Merge abgebrochen bei: " + place},
                                   message,
                                   "Merge-Append angehalten: " + output_file,
                                   "Merge-Append, " + place},
                                  failure, stop);
        return std::nullopt;
    }
}

}  // namespace batch
