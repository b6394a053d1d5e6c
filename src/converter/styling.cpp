#include "converter/styling.hpp"

#include <algorithm>

#include "styles/styles.hpp"

namespace converter {

namespace {

constexpr const char* FALLBACK_TABLE_STYLE = "TableStyleMedium 2";
constexpr size_t WIDTH_MARGIN = 4;
constexpr size_t MAX_WIDTH = 60;

std::string without_blanks(std::string name) {
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name;
}

}  // namespace

size_t longest_line_length(std::string_view text) {
    size_t longest = 0;
    size_t line = 0;
    for (const char c : text) {
        if (c == '\n') {
            longest = std::max(longest, line);
            line = 0;
        } else if (c != '\r' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++line;
        }
    }
    return std::max(longest, line);
}

void SampledLengths::note(size_t column, std::string_view value) {
    if (value.empty())
        return;
    if (column >= longest.size())
        longest.resize(column + 1, 0);
    longest[column] = std::max(longest[column], longest_line_length(value));
}

size_t SampledLengths::of(size_t column) const {
    return column < longest.size() ? longest[column] : 0;
}

SampledLengths sampled_lengths(const csv::Table& table) {
    SampledLengths lengths;
    const size_t sample = std::min(table.row_count(), WIDTH_SAMPLE_ROWS);
    std::vector<std::string_view> values;
    for (size_t row = 0; row < sample; ++row) {
        table.row_values(row, values);
        for (size_t column = 0; column < values.size(); ++column)
            lengths.note(column, values[column]);
    }
    return lengths;
}

std::optional<std::string> chosen_table_style(const config::ConversionSettings& settings) {
    const styles::StyleRecord& record = styles::get_style_by_id(settings.design_id);
    std::string name;
    if (record.id == "custom_input") {
        // Taken as typed: an empty name deliberately means "no table".
        name = settings.custom_design;
    } else if (record.id != "none") {
        name = record.excel_name();
        if (name.empty()) {
            name = FALLBACK_TABLE_STYLE;
        }
    }
    if (name.empty()) {
        return std::nullopt;
    }
    return without_blanks(std::move(name));
}

StylePlan plan_excel_style(const csv::Table& table, const config::ConversionSettings& settings) {
    return plan_excel_style(table, table.row_count(), sampled_lengths(table), settings);
}

StylePlan plan_excel_style(const csv::Table& names, size_t rows, const SampledLengths& lengths,
                           const config::ConversionSettings& settings) {
    StylePlan plan;
    const size_t columns = names.column_count();
    if (rows == 0 || columns == 0) {
        return plan;
    }

    if (auto style = chosen_table_style(settings)) {
        StylePlan::TableRange range;
        range.last_row = rows;
        range.last_column = columns - 1;
        range.column_names.reserve(columns);
        for (size_t column = 0; column < columns; ++column) {
            range.column_names.emplace_back(names.column_name(column));
        }
        range.style_name = std::move(*style);
        range.autofilter = settings.filtering;
        plan.table = std::move(range);
    }

    plan.column_widths.reserve(columns);
    for (size_t column = 0; column < columns; ++column) {
        const size_t longest =
            std::max(longest_line_length(names.column_name(column)), lengths.of(column));
        plan.column_widths.push_back(
            static_cast<double>(std::min(longest + WIDTH_MARGIN, MAX_WIDTH)));
    }

    plan.freeze_header_row = settings.freeze_top_row;
    return plan;
}

void apply_excel_style(xlsx::Worksheet& worksheet, const csv::Table& table,
                       const config::ConversionSettings& settings) {
    apply_style_plan(worksheet, plan_excel_style(table, settings));
}

void apply_style_plan(xlsx::Worksheet& worksheet, const StylePlan& plan, uint32_t header_row) {
    if (plan.table) {
        xlsx::TableOptions options;
        options.column_names = plan.table->column_names;
        options.style_name = plan.table->style_name;
        options.autofilter = plan.table->autofilter;
        options.header_written = plan.table->header_written;
        worksheet.add_table(header_row, 0, header_row + static_cast<uint32_t>(plan.table->last_row),
                            static_cast<uint16_t>(plan.table->last_column), options);
    }
    for (size_t column = 0; column < plan.column_widths.size(); ++column) {
        const auto index = static_cast<uint16_t>(column);
        worksheet.set_column_width(index, index, plan.column_widths[column]);
    }
    if (plan.freeze_header_row) {
        worksheet.freeze_panes(header_row + 1, 0);
    }
}

}  // namespace converter
