// Turning a written worksheet into a formatted Excel table: the design comes from the settings
// through the style catalogue (`design_id`, `custom_design`), the autofilter from `filtering`
// (default true) and the frozen header row from `freeze_top_row` (default true).
//
// The caller must have written the table with write_table_to_sheet (header in row 0, data from
// row 1, from column 0); the styled range is computed from the table alone.
//
// Thread-safe: reads the settings and the catalogue, touches only the given worksheet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/conversion_settings.hpp"
#include "csv/table.hpp"
#include "xlsx/worksheet.hpp"

namespace converter {

// Every formatting decision for one table, made before any of it touches the worksheet.
struct StylePlan {
    struct TableRange {
        size_t last_row;     // the header is row 0, so this is the number of data rows
        size_t last_column;  // zero-based, inclusive
        std::vector<std::string> column_names;
        std::string style_name;  // blanks removed; may be empty (a name of blanks only)
        bool autofilter;
        bool header_written = false;  // a further table: see xlsx::TableOptions
    };
    std::optional<TableRange> table;    // no Excel table for the design `none` or an empty name
    std::vector<double> column_widths;  // one per column, in characters
    bool freeze_header_row = false;
};

// Column widths follow the longest text of a column among its name and the values of the first
// WIDTH_SAMPLE_ROWS data rows; a text of several lines counts by its longest line, as the cell
// shows it.
inline constexpr size_t WIDTH_SAMPLE_ROWS = 3000;

// The characters of a text's longest line as the user counts them: UTF-8 continuation bytes do
// not start one, LF ends a line, and the CR of a CR LF shows nothing.
size_t longest_line_length(std::string_view text);

// The longest value of each column (in characters) among the rows widths are measured on.
struct SampledLengths {
    std::vector<size_t> longest;  // by column; columns past its end hold no value
    void note(size_t column, std::string_view value);
    size_t of(size_t column) const;
};
SampledLengths sampled_lengths(const csv::Table& table);

// Tables without data rows or without columns get an empty plan: the sheet stays as written.
StylePlan plan_excel_style(const csv::Table& table, const config::ConversionSettings& settings);
// The same for a table whose rows were written as they were read: `names` gives the columns (its
// own rows are not looked at), `rows` the data rows written and `lengths` the sample's lengths.
StylePlan plan_excel_style(const csv::Table& names, size_t rows, const SampledLengths& lengths,
                           const config::ConversionSettings& settings);
// `header_row`: the sheet row of the table's header (0 unless lines stand above the table).
void apply_style_plan(xlsx::Worksheet& worksheet, const StylePlan& plan, uint32_t header_row = 0);

// Applies plan_excel_style to the worksheet. Failures of the writer reach the caller unchanged.
void apply_excel_style(xlsx::Worksheet& worksheet, const csv::Table& table,
                       const config::ConversionSettings& settings);

// The Excel table style name for the configured design, as written into the workbook (blanks
// removed); nothing when the design asks for no table (`none`, or `custom_input` with an empty
// `custom_design`). A `custom_design` that is not a text reads as absent.
std::optional<std::string> chosen_table_style(const config::ConversionSettings& settings);

}  // namespace converter
