#include "converter/sheet_writing.hpp"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "config/log.hpp"
#include "converter/conversion_steps.hpp"
#include "xlsx/cell_rules.hpp"

namespace converter {

std::string cell_reference(size_t row, size_t column) {
    std::string letters;
    for (size_t n = column + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters + std::to_string(row + 1);
}

void check_table_fits(size_t columns, const std::string& source_file) {
    if (columns > xlsx::MAX_COLUMNS) {
        throw std::runtime_error(
            fmt::format("Die Tabelle hat {} Spalten; ein Excel-Blatt fasst höchstens {}: {}",
                        columns, xlsx::MAX_COLUMNS, source_file));
    }
}

void log_cut_cells(const xlsx::Worksheet& worksheet, size_t first_cut,
                   const std::string& source_file) {
    const auto& cuts = worksheet.truncated_cells();
    for (size_t i = first_cut; i < cuts.size(); ++i) {
        config::log_warning(fmt::format(
            "Zelle {} im Blatt \"{}\" auf {} Zeichen gekürzt (ursprünglich {} Zeichen): {}",
            cell_reference(cuts[i].row, cuts[i].column), worksheet.name(),
            xlsx::MAX_CELL_CHARACTERS, cuts[i].original_length, source_file));
    }
}

namespace {

// Rows between two looks at the stop token: often enough to stop within a blink, rarely enough to
// cost nothing.
constexpr size_t ROWS_PER_STOP_CHECK = 16384;

// Returns whether values had to share number formats.
bool write_cells(xlsx::Workbook& book, xlsx::Worksheet& worksheet, const csv::Table& table,
                 const TableTyping& typing, size_t first_row, size_t end_row, uint32_t header_row,
                 const std::stop_token& stop) {
    const size_t columns = table.column_count();
    for (size_t column = 0; column < columns; ++column) {
        worksheet.write_string(header_row, static_cast<uint16_t>(column),
                               table.column_name(column));
    }
    TypedRowWriter writer(book, worksheet, typing.detect, header_row);
    std::vector<std::string_view> values;
    size_t block = 0;
    size_t block_start = first_row;
    // The writer counts rows from the sheet's first data row, the blocks from the table's.
    const auto end_block = [&](size_t end) {
        writer.mark_text_columns(block_start - first_row, end - first_row, columns);
    };
    for (size_t row = first_row; row < end_row; ++row) {
        if ((row - first_row) % ROWS_PER_STOP_CHECK == 0) {
            throw_if_stopped(stop);
        }
        // An input without rows has a block of its own that starts where the next one does; a
        // further sheet starts under the rules of the block its first row belongs to.
        while (block < typing.blocks.size() && typing.blocks[block].first_row <= row) {
            end_block(row);
            block_start = row;
            writer.use_rules(typing.blocks[block++].rules);
        }
        table.row_values(row, values);
        writer.write_row(row - first_row, values);
    }
    end_block(end_row);
    return writer.shared_formats();
}

}  // namespace

bool write_table_to_sheet(xlsx::Workbook& book, xlsx::Worksheet& worksheet, const csv::Table& table,
                          const TableTyping& typing, const std::string& source_file,
                          const std::stop_token& stop, size_t first_row, size_t row_count,
                          uint32_t header_row) {
    // Checked before writing so a table that cannot fit fails at once, with a message that says
    // why.
    check_table_fits(table.column_count(), source_file);
    const size_t begin = std::min(first_row, table.row_count());
    const size_t end = begin + std::min(row_count, table.row_count() - begin);
    // Only the cells cut by this call: the sheet may hold earlier writes.
    const size_t cuts_before = worksheet.truncated_cells().size();
    bool shared = false;
    try {
        shared = write_cells(book, worksheet, table, typing, begin, end, header_row, stop);
    } catch (...) {
        // What was cut before the failure stays in the workbook that the failure road still
        // closes, so it is reported as well.
        log_cut_cells(worksheet, cuts_before, source_file);
        throw;
    }
    log_cut_cells(worksheet, cuts_before, source_file);
    return shared;
}

}  // namespace converter
