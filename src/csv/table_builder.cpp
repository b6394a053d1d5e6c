#include "csv/table_builder.hpp"

#include <string>

namespace csv {

void TableBuilder::end_record() {
    const size_t cells = cells_in_open_record();
    if (cells == 0)
        return;
    if (table_.record_starts_.empty())
        header_width_ = cells;
    table_.record_starts_.push_back(open_record_start_);
    if (cells > table_.column_count_)
        table_.column_count_ = cells;
    open_record_start_ = table_.cell_ends_.size();
}

Table TableBuilder::finish() {
    end_record();
    Table& t = table_;
    if (!t.record_starts_.empty())
        t.record_starts_.push_back(t.cell_ends_.size());
    t.header_width_ = header_width_;
    for (size_t column = header_width_; column < t.column_count_; ++column) {
        t.names_text_ += "Column" + std::to_string(column + 1);
        t.generated_ends_.push_back(t.names_text_.size());
    }
    t.text_.shrink_to_fit();
    return std::move(table_);
}

}  // namespace csv
