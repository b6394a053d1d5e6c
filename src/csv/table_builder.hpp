// Builds a Table record by record. Cell text goes into the table's arena either by copying
// (append_cell) or, for the parser, by writing into arena() directly and then marking where the
// cell ended (end_cell). Cells must be contiguous: a cell starts where the previous one ended.
// A record without cells is dropped. Not thread-safe.
//
// Handing over: with a RowConsumer, the records complete so far can be handed to it after every
// piece of input and dropped, so that only the header and the open record stay in memory. The
// widths, line numbers and reports then come out as if every record had been kept; the finished
// table holds the header alone.
//
// Row widths: the table is as wide as the reference width (the larger of the header's width and
// the most common data-row width, the smaller one on a tie). A row's empty fields beyond it are
// not kept; a field beyond it that holds a value widens the table with generated column names, so
// no value is ever dropped. Narrower rows read as empty values past their end.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csv/read_report.hpp"
#include "csv/row_consumer.hpp"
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
    // Returns false when the record left the table (a repeated header): its text, from
    // text_end() on, is no longer the table's, and the next cell starts there.
    bool end_record();
    uint64_t text_end() const {
        return table_.cell_ends_.empty() ? 0 : table_.cell_ends_[table_.cell_ends_.size() - 1];
    }

    // Shapes the sniffer found, told before the first record:
    // every line ends in the delimiter, so a record's empty last field is no column;
    void drop_empty_last_field() { drop_empty_last_field_ = true; }
    // the first record is data: the header is generated (Column1 ... Column<width>);
    void start_without_header(size_t width);
    // records equal to the header (joined files) leave the table; a reader's choice, as a table
    // built from given rows keeps every row.
    void leave_out_repeated_headers() { leave_out_repeated_headers_ = true; }
    // A wholly empty line was skipped before the open record: counted for line numbers only.
    void note_empty_line() { ++empty_lines_; }
    // Lines before the first record that are not the table's (a preamble): counted for line
    // numbers only.
    void note_lines_skipped(uint64_t lines) { empty_lines_ += lines; }
    // The open cell is a quoted field whose quote was never closed (called before its end_cell).
    void note_open_quote();

    // Records ended so far, those handed over and dropped included.
    size_t record_count() const { return dropped_records_ + table_.record_starts_.size(); }
    size_t cells_in_open_record() const { return table_.cell_ends_.size() - open_record_start_; }

    // Hands the ended records not handed over yet to `consumer` (the first record as the header).
    // With `drop`, the data records among them leave the table: the arena keeps the header's text
    // and the open record's, followed by the `bytes_after` bytes that lay past its size (input the
    // parser held back or a split character waiting for the next piece).
    void hand_over(RowConsumer& consumer, size_t bytes_after, bool drop);

    // Ends an open record, settles the width, names the columns and hands the table over; fills
    // the width facts of `report` when given. The builder is spent.
    Table finish(ReadReport* report = nullptr);

  private:
    // Where the first data row of a width stands.
    struct FirstRow {
        uint64_t record = 0;
        uint64_t empty_lines_before = 0;
        uint64_t line = 0;  // 0 until worked out (at the end, or before the record is dropped)
    };
    // Data rows per width: direct slots for the usual widths, a map for the rest.
    static constexpr size_t DIRECT_WIDTHS = 256;

    void count_rare_width(size_t record, size_t cells);
    bool repeats_header() const;
    void leave_out_open_record();
    uint64_t rows_of_width(size_t width) const;
    size_t reference_width() const;
    void note_width_with_values(size_t cells);
    uint64_t line_of(const FirstRow& first) const;
    uint64_t line_ends_in_cells_before(uint64_t text_end) const;
    uint64_t line_ends_between(uint64_t text_begin, uint64_t text_end) const;
    size_t local_record(uint64_t record) const {
        return static_cast<size_t>(record - dropped_records_);
    }
    void drop_handed_records(size_t bytes_after);
    void fill_width_report(size_t reference, ReadReport& report) const;

    void fill_open_quote_report(ReadReport& report) const;

    Table table_;
    size_t open_record_start_ = 0;
    // The record and text offset of a cell whose quote was never closed.
    std::optional<FirstRow> open_quote_record_;
    uint64_t open_quote_text_start_ = 0;
    size_t header_width_ = 0;
    uint64_t empty_lines_ = 0;
    std::array<uint64_t, DIRECT_WIDTHS> rows_by_width_{};
    std::map<size_t, uint64_t> rows_by_rare_width_;
    std::map<size_t, FirstRow> first_rows_;    // by width, in ascending order
    std::vector<size_t> widths_without_line_;  // keys of first_rows_ whose line is still 0
    // The widest a data row needs to be to keep its values (its empty fields at the end left out),
    // over the rows wider than the header.
    size_t widest_with_values_ = 0;
    // Handed over: whether the header was, and how many records and line ends left the table.
    bool header_handed_ = false;
    uint64_t dropped_records_ = 0;
    uint64_t dropped_line_ends_ = 0;
    std::vector<std::string_view> handed_cells_;
    std::vector<uint64_t> open_cell_ends_;
    bool drop_empty_last_field_ = false;
    bool leave_out_repeated_headers_ = false;
    // Without a header row the first record is data; record 0 is an empty stand-in, so every
    // record stands one line later than its number says.
    bool generated_header_ = false;
    std::vector<std::string> generated_names_;  // what a consumer gets as the header
    char header_first_byte_ = '\0';             // of the header's first name, trimmed
    size_t repeated_headers_ = 0;
    uint64_t first_repeated_header_line_ = 0;
};

}  // namespace csv
