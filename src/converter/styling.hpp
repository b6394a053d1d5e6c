// Turning a written worksheet into a formatted Excel table: the design comes from the settings
// through the style catalogue (`design_id`, `custom_design`), the autofilter from `filtering`
// (default true) and the frozen header row from `freeze_top_row` (default true).
//
// The caller must have written the table with write_table_to_sheet (header in row 0, data from
// row 1, from column 0); the styled range is computed from the table alone.
//
// Thread-safe: reads the settings and the catalogue, touches only the given worksheet.
#pragma once

#include <optional>
#include <string>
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
    };
    std::optional<TableRange> table;    // no Excel table for the design `none` or an empty name
    std::vector<double> column_widths;  // one per column, in characters
    bool freeze_header_row = false;
};

// Tables without data rows or without columns get an empty plan: the sheet stays as written.
StylePlan plan_excel_style(const csv::Table& table, const config::ConversionSettings& settings);

// Applies plan_excel_style to the worksheet. Failures of the writer reach the caller unchanged.
void apply_excel_style(xlsx::Worksheet& worksheet, const csv::Table& table,
                       const config::ConversionSettings& settings);

// The Excel table style name for the configured design, as written into the workbook (blanks
// removed); nothing when the design asks for no table (`none`, or `custom_input` with an empty
// `custom_design`). A `custom_design` that is not a text reads as absent.
std::optional<std::string> chosen_table_style(const config::ConversionSettings& settings);

}  // namespace converter
