#include "batch/merge_append.hpp"

#include <exception>
#include <memory>
#include <utility>

#include "batch/merge_place.hpp"
#include "batch/merge_target.hpp"
#include "batch/repeated_inputs.hpp"
#include "config/log.hpp"
#include "config/paths.hpp"
#include "converter/conversion_steps.hpp"
#include "converter/failure_trace.hpp"
#include "xlsx/utf8.hpp"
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
    void add(const std::string& input, const csv::Table& table) {
        if (table.preamble().empty())
            return;
        lines_.push_back({file_name_cell(input)});
        lines_.insert(lines_.end(), table.preamble().begin(), table.preamble().end());
        inputs_.push_back(input);
    }

    void place_above(csv::Table& combined) {
        if (lines_.empty())
            return;
        combined.set_preamble(std::move(lines_));
        std::string names;
        for (const auto& input : inputs_)
            names += (names.empty() ? "" : ", ") + input;
        config::log_info(
            "Zeilen vor der Tabelle stehen über der zusammengeführten Tabelle, je "
            "Datei ein Block unter ihrem Namen: " +
            names);
    }

  private:
    std::vector<std::vector<std::string>> lines_;
    std::vector<std::string> inputs_;
};

}  // namespace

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
        std::vector<csv::Table> tables;
        tables.reserve(total);
        // Where each input's rows begin in the stacked table: its values are typed by its own
        // columns, so a German and an English file's amounts both become numbers.
        std::vector<size_t> first_rows;
        std::vector<char> delimiters;  // each input's: it settles what its columns leave open
        size_t stacked_rows = 0;
        PreambleBlocks preamble;
        for (size_t index = 0; index < total; ++index) {
            const std::string& input = file_list[index];
            current_input = input_place(index + 1, total, input);
            converter::throw_if_stopped(stop);
            csv::Table table = converter::read_and_clean(input, settings, stop);
            if (!tables.empty() && !same_columns(tables.front(), table)) {
                config::log_warning(
                    "Spalten weichen von der ersten Datei ab, nach Spaltennamen ausgerichtet: " +
                    input);
            }
            preamble.add(input, table);
            first_rows.push_back(stacked_rows);
            delimiters.push_back(table.delimiter());
            stacked_rows += table.row_count();
            tables.push_back(std::move(table));
            if (progress_callback) {
                progress_callback(static_cast<int>(index + 1), static_cast<int>(total));
            }
        }
        current_input.clear();
        step = Step::Combine;
        // As the Excel table compares its column names: "Name" and "name" are one column.
        csv::Table combined = csv::stack_tables(
            std::move(tables), [](std::string_view name) { return xlsx::detail::fold_case(name); });
        preamble.place_above(combined);
        converter::TableTyping typing;
        typing.detect = settings.detect_values;
        for (size_t index = 0; index < total && typing.detect; ++index) {
            const size_t end = index + 1 < total ? first_rows[index + 1] : combined.row_count();
            typing.blocks.push_back(
                {first_rows[index],
                 converter::decide_columns(combined, first_rows[index], end, delimiters[index])});
            converter::log_column_rules(typing.blocks.back().rules, combined, file_list[index]);
        }

        step = Step::CreateWriter;
        converter::throw_if_stopped(stop);
        writer = std::make_unique<xlsx::Workbook>(config::path_from_utf8(output_file));
        const size_t sheets = converter::write_styled_sheet(*writer, SHEET_NAME, combined, typing,
                                                            settings, output_file, step, stop);
        converter::throw_if_stopped(stop);
        converter::finish_workbook(*writer, output_file,
                                   "Merged (Append) Excel-Datei erstellt: ", settings, step);
        if (spread && sheets > 1) {
            *spread = {{SHEET_NAME, sheets}};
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
