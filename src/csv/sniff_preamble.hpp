// The shape of a text's start, read as a person reads it:
// - Lines before the table: bank and ERP exports often open with lines about the export
//   (account, period, a title), empty lines among them, and only then the header. They are a
//   preamble only when each of them holds at most half as many non-empty fields as the table
//   below is wide, an empty line (or one of delimiters only) stands right before the header, and
//   the header starts a consistent table: a value in every column and data rows below it, as far
//   as the look reaches, exactly as wide as the header (a later block after an empty line may be
//   a table of its own). A line that reads as data is no header, and a line naming fewer columns
//   than the rows, followed by a line of delimiters only, stays the header.
// - A trailing delimiter: when the header and every row end in the delimiter, that last empty
//   field is no column.
// - No header row: when the first line reads as data (csv/sniff_header.hpp), the table's columns
//   get generated names.
// - Several tables: an empty line, then a line that starts a consistent table of another width or
//   other names (and does not read as data), starts a table of its own.
// Anything less clear keeps the first line as the header. Pure functions; thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace csv {

// How much of the text's start the look covers: the same for a five-row preview as for a whole
// conversion, so both find the same table.
inline constexpr size_t PREAMBLE_LOOK_BYTES = 8 * 1024;

struct Preamble {
    std::vector<std::vector<std::string>> lines;  // the preamble's records, fields unquoted
    size_t text_length = 0;                       // bytes up to where the header line starts
    uint64_t line_ends = 0;  // line ends within them (the empty lines included)
};

// A table after the first one: its header's record, counted from the first table's header (0)
// as the reader counts records (a line equal to the first header is none), and its line.
struct LaterTable {
    size_t record = 0;
    uint64_t line = 0;
    bool operator==(const LaterTable&) const = default;
};

struct TextShape {
    Preamble preamble;  // empty lines among the preamble's lines are left out of `lines`
    bool last_field_no_column = false;
    bool no_header_row = false;
    size_t header_width = 0;  // fields of the header line (of the first data line without one)
    std::vector<LaterTable> later_tables;
};

// `text` is UTF-8 from the start of the file (after a byte-order mark); `complete` says it holds
// the whole file, so that a last line without a line end counts too. In the blank-after-delimiter
// dialect the blank after each delimiter belongs to it.
TextShape sniff_shape(std::string_view text, char delimiter, bool blank_after_delimiter,
                      bool complete);
inline Preamble find_preamble(std::string_view text, char delimiter, bool blank_after_delimiter,
                              bool complete) {
    return sniff_shape(text, delimiter, blank_after_delimiter, complete).preamble;
}

}  // namespace csv
