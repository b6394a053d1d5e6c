// Builds a Table record by record. Cell text goes into the table's arena either by copying
// (append_cell) or, for the parser, by writing into arena() directly and then marking where the
// cell ended (end_cell). Cells must be contiguous: a cell starts where the previous one ended.
// A record without cells is dropped. Not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "csv/table.hpp"

namespace csv {

class TableBuilder {
  public:
    TableBuilder() = default;

    TextArena& arena() { return table_.text_; }

    void append_cell(std::string_view text) {
        table_.text_.append(text);
        table_.cell_ends_.push_back(table_.text_.size());
    }
    // The current cell's text ends at end_offset in the arena (written there by the caller).
    void end_cell(uint64_t end_offset) { table_.cell_ends_.push_back(end_offset); }
    void end_record();

    size_t record_count() const { return table_.record_starts_.size(); }
    size_t cells_in_open_record() const { return table_.cell_ends_.size() - open_record_start_; }

    // Ends an open record, names the columns and hands the table over. The builder is spent.
    Table finish();

  private:
    Table table_;
    size_t open_record_start_ = 0;
    size_t header_width_ = 0;
};

}  // namespace csv
