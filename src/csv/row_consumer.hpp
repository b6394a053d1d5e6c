// Takes a file's records while the reader parses them, so that a caller can use a big file row by
// row instead of holding all of it: a conversion writes each row into its sheet and forgets it.
//
// The views passed in are valid only during the call. A read that fails part-way leaves the
// consumer with what it took so far; the next read through the same consumer starts with
// begin_read(), so that it can throw that away.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace csv {

class RowConsumer {
  public:
    virtual ~RowConsumer() = default;
    // A read starts: whatever an earlier read handed over is stale.
    virtual void begin_read() = 0;
    // The delimiter of this read: once, right after begin_read().
    virtual void take_delimiter(char delimiter) { (void)delimiter; }
    // The lines before the table (csv/sniff_preamble.hpp), when the file has such lines: once,
    // before the header.
    virtual void take_preamble(const std::vector<std::vector<std::string>>& lines) { (void)lines; }
    // The header record as read, once, before any row.
    virtual void take_header(std::span<const std::string_view> cells) = 0;
    // Data row `row` (0 = the first below the header) as read: a short record has fewer cells, a
    // long one more (the table's final width is known only when the read ends; cells past it are
    // always empty).
    virtual void take_row(std::size_t row, std::span<const std::string_view> cells) = 0;
};

}  // namespace csv
