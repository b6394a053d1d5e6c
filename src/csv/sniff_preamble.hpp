// Lines before the table: bank and ERP exports often open with lines about the export (account,
// period, a title), an empty line, and only then the header. Those lines are a preamble only when
// all of this holds at the start of the text:
// - each of them holds at most half as many non-empty fields as the table below is wide;
// - they are followed by at least one empty line, or a line of delimiters (and blanks) only;
// - the line after that starts a consistent table: a header with a value in every column and data
//   rows below it, as far as the look reaches, exactly as wide as the header.
// Anything less clear is no preamble: the first line stays the header.
// Pure function; thread-safe.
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

// `text` is UTF-8 from the start of the file (after a byte-order mark); `complete` says it holds
// the whole file, so that a last line without a line end counts too. In the blank-after-delimiter
// dialect the blank after each delimiter belongs to it.
Preamble find_preamble(std::string_view text, char delimiter, bool blank_after_delimiter,
                       bool complete);

}  // namespace csv
