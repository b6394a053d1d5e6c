#include "csv/table_builder.hpp"

#include <algorithm>
#include <cstring>
#include <string>

namespace csv {

TableBuilder::WidthTally& TableBuilder::tally(size_t width) {
    if (width < kDirectWidths) {
        if (width >= direct_tallies_.size())
            direct_tallies_.resize(width + 1);
        return direct_tallies_[width];
    }
    return wide_tallies_[width];
}

void TableBuilder::end_record() {
    const size_t cells = cells_in_open_record();
    if (cells == 0)
        return;
    const size_t record = table_.record_starts_.size();
    if (record == 0) {
        header_width_ = cells;
    } else {
        WidthTally& rows = tally(cells);
        if (rows.rows++ == 0) {
            rows.first_record = record;
            rows.empty_lines_before_first = empty_lines_;
        }
    }
    table_.record_starts_.push_back(open_record_start_);
    if (cells > table_.column_count_)
        table_.column_count_ = cells;
    open_record_start_ = table_.cell_ends_.size();
}

size_t TableBuilder::reference_width() const {
    size_t most_common = 0;
    uint64_t most_rows = 0;
    // Ascending widths and a strict comparison: a tie goes to the narrower width, so one row with
    // a trailing delimiter against one without does not widen the table.
    for (size_t width = 0; width < direct_tallies_.size(); ++width) {
        if (direct_tallies_[width].rows > most_rows) {
            most_rows = direct_tallies_[width].rows;
            most_common = width;
        }
    }
    for (const auto& [width, rows] : wide_tallies_) {
        if (rows.rows > most_rows) {
            most_rows = rows.rows;
            most_common = width;
        }
    }
    return std::max(header_width_, most_common);
}

// The width a record needs so that none of its values is lost: its empty fields past the
// reference width do not count.
size_t TableBuilder::width_with_values(size_t record, size_t reference) const {
    const Table& t = table_;
    const uint64_t first = t.record_starts_[record];
    for (uint64_t cell = t.record_starts_[record + 1]; cell > first + reference; --cell) {
        const uint64_t end = t.cell_ends_[cell - 1];
        const uint64_t begin = cell - 1 == 0 ? 0 : t.cell_ends_[cell - 2];
        if (end > begin)
            return static_cast<size_t>(cell - first);
    }
    return reference;
}

// Line ends inside the cells' text before `text_end` (line breaks of quoted fields). A CR LF pair
// counts once, unless the LF starts the next cell: then the two were separate line ends.
uint64_t TableBuilder::line_ends_in_cells_before(uint64_t text_end) const {
    const Table& t = table_;
    const char* const text = t.text_.data();
    const auto end = static_cast<size_t>(text_end);
    uint64_t count = static_cast<uint64_t>(std::count(text, text + end, '\n')) +
                     static_cast<uint64_t>(std::count(text, text + end, '\r'));
    const char* cr = text;
    while ((cr = static_cast<const char*>(std::memchr(cr, '\r', end - (cr - text)))) != nullptr) {
        const size_t lf = static_cast<size_t>(cr - text) + 1;
        ++cr;
        if (lf >= end || text[lf] != '\n')
            continue;
        // Whether a cell starts at the LF: some cell ends there (ends are ascending).
        size_t low = 0;
        size_t high = t.cell_ends_.size();
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            if (t.cell_ends_[middle] < lf) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        const bool lf_starts_cell = low < t.cell_ends_.size() && t.cell_ends_[low] == lf;
        if (!lf_starts_cell)
            --count;
    }
    return count;
}

uint64_t TableBuilder::line_of(const WidthTally& rows) const {
    const Table& t = table_;
    const uint64_t first_cell = t.record_starts_[rows.first_record];
    const uint64_t text_start = first_cell == 0 ? 0 : t.cell_ends_[first_cell - 1];
    // Every earlier record ended with one line end; skipped empty lines and the line breaks
    // inside quoted fields come on top.
    return 1 + rows.first_record + rows.empty_lines_before_first +
           line_ends_in_cells_before(text_start);
}

void TableBuilder::fill_width_report(size_t reference, ReadReport& report) const {
    report.reference_width = reference;
    report.columns_added = table_.column_count_ - reference;
    const WidthTally* first_wider = nullptr;
    const WidthTally* first_narrower = nullptr;
    auto count = [&](size_t width, const WidthTally& rows) {
        if (rows.rows == 0 || width == reference)
            return;
        RowWidthDeviation& deviation = width > reference ? report.wider : report.narrower;
        const WidthTally*& first = width > reference ? first_wider : first_narrower;
        deviation.rows += static_cast<size_t>(rows.rows);
        if (first == nullptr || rows.first_record < first->first_record)
            first = &rows;
    };
    for (size_t width = 0; width < direct_tallies_.size(); ++width)
        count(width, direct_tallies_[width]);
    for (const auto& [width, rows] : wide_tallies_)
        count(width, rows);
    if (first_wider != nullptr)
        report.wider.first_line = line_of(*first_wider);
    if (first_narrower != nullptr)
        report.narrower.first_line = line_of(*first_narrower);
}

Table TableBuilder::finish(ReadReport* report) {
    end_record();
    Table& t = table_;
    if (!t.record_starts_.empty())
        t.record_starts_.push_back(t.cell_ends_.size());
    const size_t reference = reference_width();
    if (t.column_count_ > reference) {
        size_t width = reference;
        const size_t records = t.record_starts_.size() - 1;
        for (size_t record = 1; record < records; ++record) {
            if (t.record_starts_[record + 1] - t.record_starts_[record] > reference)
                width = std::max(width, width_with_values(record, reference));
        }
        t.column_count_ = width;
    }
    if (report != nullptr)
        fill_width_report(reference, *report);
    t.header_width_ = header_width_;
    for (size_t column = header_width_; column < t.column_count_; ++column) {
        t.names_text_ += "Column" + std::to_string(column + 1);
        t.generated_ends_.push_back(t.names_text_.size());
    }
    t.text_.shrink_to_fit();
    return std::move(table_);
}

}  // namespace csv
