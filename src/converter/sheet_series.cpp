#include "converter/sheet_series.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "config/log.hpp"
#include "xlsx/sheet_name.hpp"

namespace converter {

std::string continuation_sheet_name(std::string_view first_name, size_t number) {
    if (number <= 1)
        return std::string(first_name);
    const std::string suffix = fmt::format(" ({})", number);
    return xlsx::cut_to_utf16_units(first_name, xlsx::MAX_SHEET_NAME_UNITS - suffix.size()) +
           suffix;
}

SheetNaming numbered_sheets(std::string first_name) {
    return [first = std::move(first_name)](size_t number) {
        return continuation_sheet_name(first, number);
    };
}

uint32_t header_row_below(size_t preamble_lines) {
    return preamble_lines == 0 ? 0 : static_cast<uint32_t>(preamble_lines + 1);
}

namespace {

size_t first_sheet_rows(uint32_t first_header_row) {
    return SHEET_DATA_ROWS - first_header_row;
}

}  // namespace

SheetSlot sheet_slot(size_t row, uint32_t first_header_row) {
    const size_t first = first_sheet_rows(first_header_row);
    if (row < first)
        return {0, row};
    const size_t later = row - first;
    return {1 + later / SHEET_DATA_ROWS, later % SHEET_DATA_ROWS};
}

size_t sheets_for_rows(size_t rows, uint32_t first_header_row) {
    return rows == 0 ? 1 : sheet_slot(rows - 1, first_header_row).sheet + 1;
}

size_t rows_on_sheet(size_t sheet, size_t rows, uint32_t first_header_row) {
    const size_t first = first_sheet_rows(first_header_row);
    if (sheet == 0)
        return std::min(rows, first);
    const size_t start = first + (sheet - 1) * SHEET_DATA_ROWS;
    return rows <= start ? 0 : std::min(SHEET_DATA_ROWS, rows - start);
}

std::string table_spread_message(size_t rows, const std::vector<std::string>& sheet_names,
                                 const std::string& source_file, uint32_t first_header_row) {
    // Each sheet by name: in a merge another input's sheet may hold the name a further sheet
    // would have had. Lines above the table take room on the first sheet: a table a sheet would
    // hold alone may still go on, and the number the message compares with is the first sheet's.
    std::string names;
    for (const auto& name : sheet_names)
        names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", name);
    const std::string capacity =
        first_header_row > 0
            ? fmt::format(
                  "mehr als das erste Excel-Blatt unter den Zeilen vor der Tabelle fasst ({})",
                  first_sheet_rows(first_header_row))
            : fmt::format("mehr als ein Excel-Blatt fasst ({})", SHEET_DATA_ROWS);
    return fmt::format(
        "Die Tabelle hat {} Datenzeilen, {}; sie geht auf {} Blättern weiter ({}), jedes mit der "
        "Kopfzeile: {}",
        rows, capacity, sheet_names.size(), names, source_file);
}

void log_table_spread(size_t rows, const std::vector<std::string>& sheet_names,
                      const std::string& source_file, uint32_t first_header_row) {
    if (sheet_names.size() > 1)
        config::log_warning(table_spread_message(rows, sheet_names, source_file, first_header_row));
}

}  // namespace converter
