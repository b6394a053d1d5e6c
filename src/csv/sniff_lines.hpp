// The start of a text cut into records for the shape checks (lines before the table, a first line
// that is data, a trailing delimiter): fields unquoted, quoted fields spanning line ends. Only the
// sniffing look uses it; the parser reads the table. Pure functions; thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace csv {

struct SniffedLine {
    std::vector<std::string> fields;
    size_t begin = 0;           // offset of the line in the text
    bool wholly_empty = false;  // no field at all: an empty line

    // Fields holding more than blanks.
    size_t filled() const;
    // An empty line, or one of delimiters (and blanks) only.
    bool separates() const { return wholly_empty || filled() == 0; }
    // The last field is empty: the line ended in the delimiter.
    bool ends_in_delimiter() const { return fields.size() > 1 && fields.back().empty(); }
};

// The records of `text` that a line end ends (or the end of a `complete` text). In the
// blank-after-delimiter dialect the blank after each delimiter belongs to it.
std::vector<SniffedLine> split_sniffed_lines(std::string_view text, char delimiter,
                                             bool blank_after_delimiter, bool complete);

// Line ends in `text`, a CR LF pair counting once.
uint64_t line_ends_in(std::string_view text);

}  // namespace csv
