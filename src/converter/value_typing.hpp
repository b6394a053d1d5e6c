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
    // The file's delimiter settles what its columns leave open (xlsx::decide_columns).
    void take_delimiter(char delimiter) override { delimiter_ = delimiter; }
    void take_header(std::span<const std::string_view>) override {}
    void take_row(size_t row, std::span<const std::string_view> cells) override;
    ColumnRules rules() const;

  private:
    std::vector<xlsx::ColumnFacts> facts_;
    char delimiter_ = 0;
};

// The rules of data rows [first_row, end_row) of a table in memory, read with `delimiter` (by
// default the table's own).
ColumnRules decide_columns(const csv::Table& table, size_t first_row, size_t end_row);
ColumnRules decide_columns(const csv::Table& table, size_t first_row, size_t end_row,
                           char delimiter);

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
//
// Every look of a value gets its own number format while the workbook has room: at most
// MAX_NUMBER_FORMATS per workbook, as spreadsheets accept. Past that, a value of a new look shares
// the most common format of its column for its kind (numbers with their own decimals).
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
    // Whether values were shown in a format shared with another look, for want of room.
    bool shared_formats() const { return shared_formats_; }

  private:
    // The looks a column's values came in, and how often.
    struct ColumnLooks {
        uint32_t last_format = 0;  // the last value's look, 0 before the first
        uint32_t last_style = 0;
        size_t last_index = 0;                              // into counts
        std::vector<std::pair<uint32_t, uint64_t>> counts;  // look -> values
        std::vector<std::pair<uint32_t, uint32_t>> shared;  // look -> style it shares
    };

    const xlsx::ColumnRule& rule(size_t column) const;
    uint32_t style_for(size_t column, uint32_t format);
    uint32_t new_style(ColumnLooks& looks, uint32_t format);
    uint32_t shared_style(const ColumnLooks& looks, uint32_t format);

    xlsx::Workbook& book_;
    xlsx::Worksheet& sheet_;
    bool detect_;
    uint32_t header_row_;
    ColumnRules rules_;
    xlsx::CellValue cell_;
    std::unordered_map<uint32_t, uint32_t> styles_;  // look -> the cell format of its own
    std::vector<ColumnLooks> looks_;                 // by column
    bool shared_formats_ = false;
};

// Custom number formats per workbook: Excel's documented limit lies between 200 and 250.
inline constexpr size_t MAX_NUMBER_FORMATS = 200;
// Of those, the ones kept for looks shared past the limit, so that they keep their decimals.
inline constexpr size_t SHARED_NUMBER_FORMATS = 32;

// The INFO line of a file whose values share number formats (TypedRowWriter::shared_formats).
void log_shared_formats(const std::string& source);

}  // namespace converter
