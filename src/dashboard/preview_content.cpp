#include "dashboard/preview_content.hpp"

#include "config/paths.hpp"
#include "converter/csv_reading.hpp"
#include "converter/value_typing.hpp"
#include "xlsx/value_display.hpp"

namespace dashboard {

namespace {

constexpr std::size_t PREVIEW_ROWS = 5;
constexpr std::size_t PREVIEW_COLUMNS = 6;

PreviewContent make_sample() {
    PreviewContent sample;
    sample.cells = {
        {"Name", "Datum", "Betrag", "Status", "ID"},
        {"Jonas Feldberg", "2023-10-01", "1,250.00 €", "Bezahlt", "1001"},
        {"Marie Kessler", "2023-10-02", "840.50 €", "Offen", "1002"},
        {"Paul Hartmann", "2023-10-03", "2,100.00 €", "Bezahlt", "1003"},
        {"Sofie Brandt", "2023-10-04", "450.00 €", "Storniert", "1004"},
        {"Emil Krause", "2023-10-05", "3,400.20 €", "Bezahlt", "1005"},
    };
    for (const auto& row : sample.cells) {
        sample.values.emplace_back(row.size(), false);
    }
    return sample;
}

}  // namespace

const PreviewContent& sample_preview() {
    static const PreviewContent sample = make_sample();
    return sample;
}

std::string cut_cell_text(std::string_view utf8, std::size_t limit) {
    // Code points start at every byte that is not a continuation byte.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
            starts.push_back(i);
        }
    }
    if (starts.size() <= limit) {
        return std::string(utf8);
    }
    return std::string(utf8.substr(0, starts[limit - 3])) + "...";
}

PreviewContent read_preview_content(const std::string& path,
                                    const config::ConversionSettings& settings,
                                    const std::stop_token& stop) {
    PreviewContent content;
    if (config::nothing_exists_at(config::path_from_utf8(path))) {
        return content;
    }
    content.facts.file_found = true;
    converter::ReadOptions options;
    options.row_limit = PREVIEW_ROWS;
    options.stop = stop;
    const converter::CsvRead read = converter::read_csv_detailed(path, settings, options);
    content.facts.encoding = read.encoding;
    content.facts.delimiter = read.delimiter;
    content.facts.lines_above = read.report.preamble_lines;
    content.facts.no_header_row = read.report.no_header_row;
    content.facts.columns = read.table.column_count();
    // A file of several tables previews its first, as the sheet shows it first.
    const csv::Table table =
        read.table.later_tables().empty()
            ? read.table.first_columns(PREVIEW_COLUMNS)
            : csv::split_tables(read.table).front().first_columns(PREVIEW_COLUMNS);
    if (table.column_count() == 0) {
        return content;
    }
    std::vector<std::string> header;
    for (std::size_t c = 0; c < table.column_count(); ++c) {
        header.emplace_back(table.column_name(c));
    }
    content.cells.push_back(std::move(header));
    content.values.emplace_back(table.column_count(), false);
    // The preview's rows decide the columns here; the conversion asks every row.
    const converter::ColumnRules rules =
        settings.detect_values ? converter::decide_columns(table, 0, table.row_count())
                               : converter::ColumnRules();
    xlsx::CellValue cell;
    for (std::size_t r = 0; r < table.row_count(); ++r) {
        std::vector<std::string> row;
        std::vector<bool> values;
        for (std::size_t c = 0; c < table.column_count(); ++c) {
            const std::string_view text = table.value(r, c);
            const bool typed =
                c < rules.size() && !text.empty() && xlsx::read_value(rules[c], text, cell);
            row.emplace_back(typed ? xlsx::display_text(cell, rules[c].mark) : std::string(text));
            values.push_back(typed);
        }
        content.cells.push_back(std::move(row));
        content.values.push_back(std::move(values));
    }
    return content;
}

}  // namespace dashboard
