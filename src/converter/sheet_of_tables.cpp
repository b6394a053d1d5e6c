#include "converter/sheet_of_tables.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "config/log.hpp"
#include "converter/csv_reading.hpp"
#include "converter/sheet_writing.hpp"
#include "converter/styling.hpp"
#include "converter/table_rename_log.hpp"
#include "converter/value_typing.hpp"

namespace converter {

namespace {

// One sheet being filled with tables from the top.
struct SheetInProgress {
    xlsx::Worksheet* worksheet = nullptr;
    uint32_t next_header_row = 0;  // where a table's header goes
    bool holds_table = false;      // a table's header has gone out: a further one is written ahead
    std::vector<double> widths;
};

void finish_sheet(SheetInProgress& sheet, const std::string& source) {
    if (sheet.worksheet == nullptr)
        return;
    StylePlan widths;
    widths.column_widths = sheet.widths;
    apply_style_plan(*sheet.worksheet, widths);
    log_table_renames(*sheet.worksheet, source);
    sheet.worksheet = nullptr;
}

}  // namespace

size_t write_tables_on_sheets(xlsx::Workbook& writer, const SheetNaming& naming,
                              const csv::Table& table, bool detect_values,
                              const config::ConversionSettings& settings, const std::string& source,
                              Step& step, const std::stop_token& stop) {
    std::vector<csv::Table> tables = csv::split_tables(table);
    std::vector<uint64_t> lines{table.header_line()};
    for (const csv::TableStart& start : table.later_tables())
        lines.push_back(start.line);
    size_t sheets = 0;
    SheetInProgress sheet;
    const auto open_sheet = [&] {
        finish_sheet(sheet, source);
        sheet = SheetInProgress{};
        sheet.worksheet = &writer.add_worksheet(naming(++sheets));
    };
    for (size_t index = 0; index < tables.size(); ++index) {
        csv::Table& part = tables[index];
        step = Step::WriteTable;
        const size_t rows = part.row_count();
        const uint32_t top = header_row_below(part.preamble().size());
        if (top + rows > SHEET_DATA_ROWS) {
            // Longer than a sheet: a series of sheets of its own, as any long table.
            finish_sheet(sheet, source);
            const size_t first = sheets + 1;
            const SheetNaming continued = [&naming, first](size_t number) {
                return naming(first + number - 1);
            };
            const TableTyping typing = type_table(part, detect_values, source);
            sheets +=
                write_styled_sheet(writer, continued, part, typing, settings, source, step, stop);
            config::log_info(fmt::format(
                "Tabelle {} von {} (Kopfzeile in Zeile {} der Datei) auf eigenen Blättern ab "
                "\"{}\": {}",
                index + 1, tables.size(), lines[index], naming(first), source));
            continue;
        }
        if (sheet.worksheet != nullptr && sheet.next_header_row + rows > SHEET_DATA_ROWS)
            finish_sheet(sheet, source);
        if (sheet.worksheet == nullptr) {
            open_sheet();
            if (!part.preamble().empty()) {
                sheet.worksheet->write_rows_above(part.preamble());
                log_cut_cells(*sheet.worksheet, 0, source);
            }
            sheet.next_header_row = top;
        }
        // The first table's names were cleaned with the table read; the later ones were rows.
        for (size_t column = 0;
             index > 0 && settings.header_cleaning && column < part.column_count(); ++column)
            part.set_column_name(column, clean_header_name(part.column_name(column)));
        const uint32_t header_row = sheet.next_header_row;
        StylePlan plan = plan_excel_style(part, settings);
        if (sheet.holds_table) {
            // Rows went out above: the header is written with the texts the table will name.
            std::vector<std::string> names;
            for (size_t column = 0; column < part.column_count(); ++column)
                names.emplace_back(part.column_name(column));
            const std::vector<std::string> texts = xlsx::table_header_texts(names);
            for (size_t column = 0; column < texts.size(); ++column)
                part.set_column_name(column, texts[column]);
            if (plan.table)
                plan.table->header_written = true;
        }
        const TableTyping typing = type_table(part, detect_values, source);
        write_table_to_sheet(writer, *sheet.worksheet, part, typing, source, stop, 0, rows,
                             header_row);
        step = Step::Style;
        for (size_t column = 0; column < plan.column_widths.size(); ++column) {
            if (column >= sheet.widths.size())
                sheet.widths.push_back(plan.column_widths[column]);
            sheet.widths[column] = std::max(sheet.widths[column], plan.column_widths[column]);
        }
        plan.column_widths.clear();
        plan.freeze_header_row = plan.freeze_header_row && index == 0;
        apply_style_plan(*sheet.worksheet, plan, header_row);
        sheet.holds_table = true;
        sheet.next_header_row = header_row + static_cast<uint32_t>(rows) + 2;
        config::log_info(fmt::format(
            "Tabelle {} von {} (Kopfzeile in Zeile {} der Datei) im Blatt \"{}\" ab Zeile {}: {}",
            index + 1, tables.size(), lines[index], sheet.worksheet->name(), header_row + 1,
            source));
    }
    finish_sheet(sheet, source);
    return sheets;
}

}  // namespace converter
