// Whether a line reads as data rather than as names: its values have the kinds of their columns
// below it (a number in columns of numbers, a date in columns of dates), in at least two such
// columns, and no name stands where the column below holds only numbers or dates. A line that
// holds years over columns of other numbers reads as names ("Region;2023;2024"). Pure function;
// thread-safe.
#pragma once

#include <cstddef>
#include <vector>

#include "csv/sniff_lines.hpp"

namespace csv {

// `lines[first]` against the lines after it up to `end` (separating lines left out).
bool reads_as_data(const std::vector<SniffedLine>& lines, size_t first, size_t end);

}  // namespace csv
