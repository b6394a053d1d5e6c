// Which values of a table become numbers and dates, decided per column from every value (see
// xlsx/value_reading.hpp for the rule), and writing rows by that decision.
//
// Deciding needs all values of a column but none of the rows: ColumnFactsGatherer takes a file's
// rows from the reader and keeps one ColumnFacts per column, so a big file can be typed while its
// rows are streamed into the sheet (see streamed_sheet.hpp).
//
// With value detection off (`detect_values` false, `--as-text`), every value is text exactly as in
// the file, and the whole data range is marked so that Excel shows no "number stored as text"
// warnings.
//
// Thread-safety: one object per conversion; nothing is shared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "csv/row_consumer.hpp"
#include "csv/table.hpp"
#include "xlsx/value_reading.hpp"
#include "xlsx/workbook.hpp"

namespace converter {

// One rule per column; columns past its end are plain text.
using ColumnRules = std::vector<xlsx::ColumnRule>;

class ColumnFactsGatherer final : public csv::RowConsumer {
  public:
    void begin_read() override { facts_.clear(); }
    void take_header(std::span<const std::string_view>) override {}
    void take_row(size_t row, std::span<const std::string_view> cells) override;
    ColumnRules rules() const;

  private:
    std::vector<xlsx::ColumnFacts> facts_;
};

// The rules of data rows [first_row, end_row) of a table in memory.
ColumnRules decide_columns(const csv::Table& table, size_t first_row, size_t end_row);

// The INFO line of every column that was typed or held back as text, naming the column by its
// letter and its name in `names` and ending with `source`.
void log_column_rules(const ColumnRules& rules, const csv::Table& names, const std::string& source);

// The data rows from `first_row` on (up to the next block's) are written by `rules`.
struct TypedRows {
    size_t first_row = 0;
    ColumnRules rules;
};

// How a whole table is written: with detection off, a single block that keeps every value text.
struct TableTyping {
    bool detect = true;
    std::vector<TypedRows> blocks;  // in row order; the first starts at row 0
};

// Decides the rules of the whole table and logs them when `detect` is on.
TableTyping type_table(const csv::Table& table, bool detect, const std::string& source);

// Writes data rows by their column rules and marks the columns kept as text. The header stands in
// sheet row `header_row` (0-based), the data rows below it.
class TypedRowWriter {
  public:
    TypedRowWriter(xlsx::Workbook& book, xlsx::Worksheet& sheet, bool detect,
                   uint32_t header_row = 0);

    // The rules of the rows written from now on.
    void use_rules(ColumnRules rules);
    // Writes data row `row` (0 is the row below the header); an empty value is an empty cell. The
    // texts are the reader's, valid UTF-8.
    void write_row(size_t row, std::span<const std::string_view> values);
    // Marks the columns held as text among data rows [first_row, end_row) of `columns` columns;
    // with detection off, all of them.
    void mark_text_columns(size_t first_row, size_t end_row, size_t columns);

  private:
    const xlsx::ColumnRule& rule(size_t column) const;
    uint32_t style_for(uint32_t format);

    xlsx::Workbook& book_;
    xlsx::Worksheet& sheet_;
    bool detect_;
    uint32_t header_row_;
    ColumnRules rules_;
    xlsx::CellValue cell_;
    std::unordered_map<uint32_t, uint32_t> styles_;  // display format -> cell format
    uint32_t last_format_ = 0;
    uint32_t last_style_ = 0;
};

}  // namespace converter
