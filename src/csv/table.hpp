// The in-memory result of reading a CSV file: column names in file order and rows of values, one
// value per column; the row count does not include the header line.
//
// Compact by design: all text of one table lives in a single UTF-8 arena, and each cell is one
// 64-bit end offset into it (a cell starts where the previous one ended); records keep the index
// of their first cell. There is no heap allocation per cell. A record shorter than the table reads
// as empty values past its end, so padding costs nothing.
//
// Column names are the header texts exactly as read (empty and repeated names stay as they are).
// Columns that only data rows reach are named "Column<n>" with n counted from 1.
//
// Values and names are exposed as std::string_view into the table: they stay valid until the
// table is moved from or destroyed; set_column_name invalidates earlier column_name views.
// A const Table may be read from several threads; any change needs exclusive access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "csv/offset_array.hpp"
#include "csv/text_arena.hpp"

namespace csv {

class TableBuilder;

// A further table of the same file (csv/sniff_preamble.hpp): its header stands in data row
// `header_row` of the table read, in line `line` of the file.
struct TableStart {
    size_t header_row = 0;
    uint64_t line = 0;
    bool operator==(const TableStart&) const = default;
};

class Table {
  public:
    // A table without columns and rows: what an empty file reads as.
    Table() = default;
    Table(Table&&) noexcept = default;
    Table& operator=(Table&&) noexcept = default;
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    size_t column_count() const { return column_count_; }
    size_t row_count() const { return record_starts_.size() < 2 ? 0 : record_starts_.size() - 2; }

    // Precondition for the accessors below: column < column_count(), row < row_count();
    // std::out_of_range otherwise.
    std::string_view column_name(size_t column) const;
    void set_column_name(size_t column, std::string name);
    // The value's text, "" when the cell is empty or its record is shorter. O(1).
    std::string_view value(size_t row, size_t column) const;
    // The row's values in column order into `values` (resized to column_count()): what value()
    // gives for each column, at a fraction of the cost per cell for a walk over whole rows.
    void row_values(size_t row, std::vector<std::string_view>& values) const;

    // The lines that stood before the table in the file (csv/sniff_preamble.hpp), one entry per
    // line holding its fields as read; empty when the first line was the header.
    const std::vector<std::vector<std::string>>& preamble() const { return preamble_; }
    void set_preamble(std::vector<std::vector<std::string>> lines) { preamble_ = std::move(lines); }

    // The delimiter the file was read with; 0 for a table not read from a file (or stacked from
    // several).
    char delimiter() const { return delimiter_; }
    void set_delimiter(char delimiter) { delimiter_ = delimiter; }
    // Further tables the file holds below this one, in order; their rows are this table's rows
    // until split_tables() parts them. Empty for a file of one table.
    const std::vector<TableStart>& later_tables() const { return later_tables_; }
    void set_later_tables(std::vector<TableStart> starts) { later_tables_ = std::move(starts); }
    // The file line (from 1) of the header: below lines before the table, further down.
    uint64_t header_line() const { return header_line_; }
    void set_header_line(uint64_t line) { header_line_ = line; }
    // Cells of the header record as read (columns past it have generated names).
    size_t header_cells() const { return header_width_; }

    // Copies of the first n rows (all columns) or the first n columns (all rows); n may exceed
    // the table's size.
    Table first_rows(size_t n) const;
    Table first_columns(size_t n) const;

  private:
    friend class TableBuilder;

    std::string_view record_cell(size_t record, size_t column) const;
    std::string_view record_cell_at(uint64_t cell) const {
        const uint64_t begin = cell == 0 ? 0 : cell_ends_[cell - 1];
        return text_.view(begin, cell_ends_[cell] - begin);
    }

    TextArena text_;
    OffsetArray cell_ends_;      // end offset in text_ of every cell, header cells first
    OffsetArray record_starts_;  // first cell of every record (0: header), then the cell count
    size_t column_count_ = 0;
    // Names cost nothing per column unless generated or replaced: a header cell is its own name.
    size_t header_width_ = 0;
    std::string names_text_;      // generated names, then replacements
    OffsetArray generated_ends_;  // end in names_text_ of the name of column header_width_ + i
    std::unordered_map<size_t, std::pair<uint64_t, uint64_t>> renamed_;  // offset, length
    std::vector<std::vector<std::string>> preamble_;
    char delimiter_ = 0;
    std::vector<TableStart> later_tables_;
    uint64_t header_line_ = 1;
};

// The file's tables apart: the first with the preamble and the rows above the first later table's
// header, then each later table with its header line as names and its rows, each as wide as its
// header and values reach. A table without later tables comes back as one copy.
std::vector<Table> split_tables(const Table& table);

// A table from ready-made texts (tests, sample content, small built tables). Rows longer than
// the names get generated names; rows without any column name throw std::invalid_argument.
Table make_table(const std::vector<std::string>& column_names,
                 const std::vector<std::vector<std::string>>& rows);

// Stacks tables row-wise, in order, for the append merge. Columns line up by name: the result has
// the union of the names in first-seen order (in their first spelling), where a name occurring k
// times in one input lines up with the k-th occurrence of that name in the others. Names are
// compared by `name_key` (the caller's idea of equal names, such as ignoring letter case); by
// default exactly. A row gets empty values in the columns its input lacks. Inputs that all have
// the same columns give exactly those columns. No inputs give an empty table.
Table stack_tables(std::vector<Table> tables,
                   const std::function<std::string(std::string_view)>& name_key = {});

}  // namespace csv
