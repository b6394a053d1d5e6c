#include "csv/table_builder.hpp"

#include <algorithm>
#include <cstring>
#include <string>

namespace csv {

namespace {

std::string_view trimmed(std::string_view text) {
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

}  // namespace

void TableBuilder::count_rare_width(size_t record, size_t cells) {
    if (record == 0) {
        header_width_ = cells;
        const std::string_view first = trimmed(table_.record_cell_at(0));
        header_first_byte_ = first.empty() ? '\0' : first[0];
        return;
    }
    if (rows_by_rare_width_[cells]++ == 0)
        first_rows_[cells] = {record, empty_lines_};
}

void TableBuilder::start_without_header(size_t width) {
    generated_header_ = true;
    table_.record_starts_.push_back(0);
    for (size_t column = 0; column < width; ++column)
        generated_names_.push_back("Column" + std::to_string(column + 1));
}

// A record equal to the header, each field trimmed: the header of a file joined onto this one.
// Called for every record of the header's width, so the first byte decides most of them.
bool TableBuilder::repeats_header() const {
    const Table& t = table_;
    const uint64_t begin = open_record_start_ == 0 ? 0 : t.cell_ends_[open_record_start_ - 1];
    const char first = t.cell_ends_[open_record_start_] > begin ? t.text_.data()[begin] : '\0';
    if (first != header_first_byte_ && first != ' ' && first != '\t')
        return false;
    for (size_t column = 0; column < header_width_; ++column) {
        if (trimmed(t.record_cell_at(column)) !=
            trimmed(t.record_cell_at(open_record_start_ + column)))
            return false;
    }
    return true;
}

void TableBuilder::leave_out_open_record() {
    Table& t = table_;
    const uint64_t text_start = open_record_start_ == 0 ? 0 : t.cell_ends_[open_record_start_ - 1];
    const uint64_t inner_line_ends = line_ends_between(text_start, text_end());
    if (repeated_headers_++ == 0) {
        first_repeated_header_line_ = 1 + record_count() + empty_lines_ +
                                      line_ends_in_cells_before(text_start) -
                                      (generated_header_ ? 1 : 0);
    }
    t.cell_ends_.truncate(open_record_start_);
    empty_lines_ += 1 + inner_line_ends;
}

bool TableBuilder::end_record() {
    size_t cells = cells_in_open_record();
    if (cells == 0)
        return true;
    Table& t = table_;
    if (drop_empty_last_field_ && cells > 1 &&
        t.cell_ends_[t.cell_ends_.size() - 1] == t.cell_ends_[t.cell_ends_.size() - 2]) {
        t.cell_ends_.truncate(t.cell_ends_.size() - 1);
        --cells;
    }
    const size_t record = record_count();
    // Joined exports repeat their header: one length comparison per record unless the widths
    // match, and the first field mostly tells.
    if (leave_out_repeated_headers_ && record != 0 && cells == header_width_ &&
        !generated_header_ && repeats_header() &&
        !(open_quote_record_ && open_quote_record_->record == record)) {
        leave_out_open_record();
        return false;
    }
    const size_t widths_before = first_rows_.size();
    // Once per record: the usual case is one increment.
    if (record != 0 && cells < DIRECT_WIDTHS) {
        if (rows_by_width_[cells]++ == 0)
            first_rows_[cells] = {record, empty_lines_};
    } else {
        count_rare_width(record, cells);
    }
    if (first_rows_.size() != widths_before)
        widths_without_line_.push_back(cells);
    if (record != 0 && cells > header_width_)
        note_width_with_values(cells);
    table_.record_starts_.push_back(open_record_start_);
    if (cells > table_.column_count_)
        table_.column_count_ = cells;
    open_record_start_ = table_.cell_ends_.size();
    return true;
}

// The open record's width without its empty fields at the end.
void TableBuilder::note_width_with_values(size_t cells) {
    const Table& t = table_;
    const uint64_t first = open_record_start_;
    size_t width = cells;
    while (width > widest_with_values_) {
        const uint64_t cell = first + width - 1;
        const uint64_t begin = cell == 0 ? 0 : t.cell_ends_[cell - 1];
        if (t.cell_ends_[cell] > begin)
            break;
        --width;
    }
    widest_with_values_ = std::max(widest_with_values_, width);
}

uint64_t TableBuilder::rows_of_width(size_t width) const {
    if (width < DIRECT_WIDTHS)
        return rows_by_width_[width];
    const auto it = rows_by_rare_width_.find(width);
    return it == rows_by_rare_width_.end() ? 0 : it->second;
}

size_t TableBuilder::reference_width() const {
    size_t most_common = 0;
    uint64_t most_rows = 0;
    // Ascending widths and a strict comparison: a tie goes to the narrower width, so one row with
    // a trailing delimiter against one without does not widen the table.
    for (const auto& [width, first] : first_rows_) {
        const uint64_t rows = rows_of_width(width);
        if (rows > most_rows) {
            most_rows = rows;
            most_common = width;
        }
    }
    return std::max(header_width_, most_common);
}

// Line ends inside the cells' text before `text_end` (line breaks of quoted fields; the records'
// own line ends are not in the text). A CR LF pair counts once, unless the LF starts the next
// cell: then the two were separate line ends. Line breaks in cells are rare, so searching for them
// costs little even in a large table.
uint64_t TableBuilder::line_ends_in_cells_before(uint64_t text_end) const {
    // The text of dropped records lay between the header and what the table holds now.
    return dropped_line_ends_ + line_ends_between(0, text_end);
}

// Line ends in the table's text [text_begin, text_end), which both lie on cell borders.
uint64_t TableBuilder::line_ends_between(uint64_t text_begin, uint64_t text_end) const {
    const Table& t = table_;
    const char* const text = t.text_.data();
    const char* const end = text + text_end;
    uint64_t count = 0;
    for (const char* lf = text + text_begin;
         (lf = static_cast<const char*>(std::memchr(lf, '\n', end - lf))) != nullptr; ++lf) {
        ++count;
    }
    for (const char* cr = text + text_begin;
         (cr = static_cast<const char*>(std::memchr(cr, '\r', end - cr))) != nullptr; ++cr) {
        ++count;
        if (cr + 1 == end || cr[1] != '\n')
            continue;
        // Whether a cell starts at the LF: some cell ends there (ends are ascending).
        const auto lf = static_cast<uint64_t>(cr + 1 - text);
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

uint64_t TableBuilder::line_of(const FirstRow& first) const {
    if (first.line != 0)
        return first.line;
    const Table& t = table_;
    const uint64_t first_cell = t.record_starts_[local_record(first.record)];
    const uint64_t text_start = first_cell == 0 ? 0 : t.cell_ends_[first_cell - 1];
    // Every earlier record ended with one line end; skipped empty lines and the line breaks
    // inside quoted fields come on top.
    return 1 + first.record + first.empty_lines_before + line_ends_in_cells_before(text_start) -
           (generated_header_ ? 1 : 0);
}

void TableBuilder::note_open_quote() {
    open_quote_record_ = FirstRow{record_count(), empty_lines_};
    open_quote_text_start_ = table_.cell_ends_.empty() ? 0 : table_.cell_ends_.back();
}

void TableBuilder::fill_open_quote_report(ReadReport& report) const {
    if (!open_quote_record_)
        return;
    const Table& t = table_;
    const uint64_t record_line = line_of(*open_quote_record_);
    const uint64_t first_cell = t.record_starts_[local_record(open_quote_record_->record)];
    const uint64_t record_text = first_cell == 0 ? 0 : t.cell_ends_[first_cell - 1];
    const uint64_t before_record = line_ends_in_cells_before(record_text);
    const uint64_t before_quote = line_ends_in_cells_before(open_quote_text_start_);
    report.open_quote.line = record_line + (before_quote - before_record);
    // A line end that closes the file starts no line of its own.
    const uint64_t text_end = t.cell_ends_.back();  // the open cell is the last one
    const char last = text_end > open_quote_text_start_ ? t.text_.data()[text_end - 1] : '\0';
    const uint64_t closing_line_end = last == '\n' || last == '\r' ? 1 : 0;
    report.open_quote.lines_taken =
        1 + line_ends_in_cells_before(text_end) - before_quote - closing_line_end;
}

void TableBuilder::fill_width_report(size_t reference, ReadReport& report) const {
    report.reference_width = reference;
    report.columns_added = table_.column_count_ - reference;
    const FirstRow* first_wider = nullptr;
    const FirstRow* first_narrower = nullptr;
    for (const auto& [width, first] : first_rows_) {
        if (width == reference)
            continue;
        RowWidthDeviation& deviation = width > reference ? report.wider : report.narrower;
        const FirstRow*& earliest = width > reference ? first_wider : first_narrower;
        deviation.rows += static_cast<size_t>(rows_of_width(width));
        if (earliest == nullptr || first.record < earliest->record)
            earliest = &first;
    }
    if (first_wider != nullptr)
        report.wider.first_line = line_of(*first_wider);
    if (first_narrower != nullptr)
        report.narrower.first_line = line_of(*first_narrower);
}

void TableBuilder::hand_over(RowConsumer& consumer, size_t bytes_after, bool drop) {
    const Table& t = table_;
    const size_t records = t.record_starts_.size();
    size_t record = 0;
    if (header_handed_) {
        record = 1;
    } else if (records > 0) {
        record = 1;
        header_handed_ = true;
        const uint64_t end = records > 1 ? t.record_starts_[1] : open_record_start_;
        handed_cells_.clear();
        for (uint64_t cell = 0; cell < end; ++cell)
            handed_cells_.push_back(t.record_cell_at(cell));
        for (const std::string& name : generated_names_)
            handed_cells_.push_back(name);
        consumer.take_header(handed_cells_);
    }
    for (; record < records; ++record) {
        const uint64_t first = t.record_starts_[record];
        const uint64_t end =
            record + 1 < records ? t.record_starts_[record + 1] : open_record_start_;
        handed_cells_.clear();
        for (uint64_t cell = first; cell < end; ++cell)
            handed_cells_.push_back(t.record_cell_at(cell));
        consumer.take_row(static_cast<size_t>(dropped_records_ + record - 1), handed_cells_);
    }
    if (drop && records > 1)
        drop_handed_records(bytes_after);
}

void TableBuilder::drop_handed_records(size_t bytes_after) {
    Table& t = table_;
    // Lines are counted on the text, which is about to go.
    for (const size_t width : widths_without_line_) {
        FirstRow& first = first_rows_[width];
        if (first.record >= dropped_records_)
            first.line = line_of(first);
    }
    widths_without_line_.clear();

    const uint64_t header_cells = t.record_starts_[1];
    const uint64_t header_text_end = header_cells == 0 ? 0 : t.cell_ends_[header_cells - 1];
    const uint64_t kept_text_start =
        open_record_start_ == 0 ? 0 : t.cell_ends_[open_record_start_ - 1];
    dropped_line_ends_ += line_ends_between(header_text_end, kept_text_start);

    const uint64_t shift = kept_text_start - header_text_end;
    char* const text = t.text_.data();
    std::memmove(text + header_text_end, text + kept_text_start,
                 t.text_.size() - kept_text_start + bytes_after);
    t.text_.set_size(t.text_.size() - shift);

    open_cell_ends_.clear();
    for (uint64_t cell = open_record_start_; cell < t.cell_ends_.size(); ++cell)
        open_cell_ends_.push_back(t.cell_ends_[cell] - shift);
    t.cell_ends_.truncate(header_cells);
    for (const uint64_t end : open_cell_ends_)
        t.cell_ends_.push_back(end);
    if (open_quote_record_)
        open_quote_text_start_ -= shift;

    dropped_records_ += t.record_starts_.size() - 1;
    t.record_starts_.truncate(1);
    open_record_start_ = header_cells;
}

Table TableBuilder::finish(ReadReport* report) {
    end_record();
    Table& t = table_;
    if (!t.record_starts_.empty())
        t.record_starts_.push_back(t.cell_ends_.size());
    const size_t reference = reference_width();
    if (t.column_count_ > reference)
        t.column_count_ = std::max(reference, widest_with_values_);
    if (report != nullptr) {
        fill_width_report(reference, *report);
        fill_open_quote_report(*report);
        report->no_record = t.record_starts_.size() <= (generated_header_ ? 2 : 0);
        report->repeated_headers = {repeated_headers_, first_repeated_header_line_};
        report->no_header_row = generated_header_;
    }
    if (header_handed_ && t.record_starts_.size() > 2) {
        // Every row went to the consumer: the table keeps the header alone.
        const uint64_t header_cells = t.record_starts_[1];
        t.record_starts_.truncate(1);
        t.record_starts_.push_back(header_cells);
        t.cell_ends_.truncate(header_cells);
        t.text_.set_size(header_cells == 0 ? 0 : t.cell_ends_[header_cells - 1]);
    }
    t.header_width_ = header_width_;
    for (size_t column = header_width_; column < t.column_count_; ++column) {
        t.names_text_ += "Column" + std::to_string(column + 1);
        t.generated_ends_.push_back(t.names_text_.size());
    }
    t.text_.shrink_to_fit();
    return std::move(table_);
}

}  // namespace csv
