/*
 * Turns the column renames a worksheet reports into one German warning line and logs it.
 * table_renames_message only composes the text; its empty result for an empty list is what keeps
 * log_table_renames silent.
 */
#include "converter/table_rename_log.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "config/log.hpp"
#include "converter/sheet_writing.hpp"

namespace converter {

namespace {

// A file with thousands of empty header cells still gets a readable line.
constexpr size_t LISTED_RENAMES = 20;

}  // namespace

std::string table_renames_message(const std::vector<xlsx::RenamedColumn>& renamed,
                                  const std::string& source_file) {
    if (renamed.empty())
        return {};
    std::string list;
    for (size_t i = 0; i < renamed.size() && i < LISTED_RENAMES; ++i) {
        if (i > 0)
            list += ", ";
        // The column letter without the row number of cell_reference's A1 form.
        std::string column = cell_reference(0, renamed[i].column);
        // Dropping one character is enough because row 0 is always written as the single digit 1:
        // column 2 gives "C1", then "C".
        column.pop_back();
        list += fmt::format("Spalte {} \"{}\" \u2192 \"{}\"", column, renamed[i].given,
                            renamed[i].written);
    }
    // With 25 renames, 20 are listed and the line goes on with "und 5 weitere".
    if (renamed.size() > LISTED_RENAMES)
        list += fmt::format(" und {} weitere", renamed.size() - LISTED_RENAMES);
    // Looks at all renames, not just the listed ones, so the length can be named as a reason
    // although the shortened column is among the uncounted rest.
    const bool any_shortened = std::any_of(renamed.begin(), renamed.end(),
                                           [](const auto& column) { return column.shortened; });
    const char* reason =
        any_shortened ? "leer, doppelt oder länger als 255 Zeichen" : "leer oder doppelt";
    return fmt::format("Spaltennamen der Excel-Tabelle umbenannt, weil sie {} waren: {}: {}",
                       reason, list, source_file);
}

void log_table_renames(const xlsx::Worksheet& worksheet, const std::string& source_file) {
    const std::string message =
        table_renames_message(worksheet.renamed_table_columns(), source_file);
    if (!message.empty())
        config::log_warning(message);
}

}  // namespace converter
