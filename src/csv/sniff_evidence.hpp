// Sniffer, first phase: what one candidate delimiter does to the sample. The sample is split into
// records the way the parser would split it with that delimiter (quotes are honoured, so a
// candidate inside quoted fields does not count), and the fields of every complete record are
// counted. Pure function; thread-safe.
#pragma once

#include <cstddef>
#include <vector>

#include "csv/sample.hpp"

namespace csv {

struct DelimiterEvidence {
    char delimiter = ',';
    // Field counts of the complete, non-empty records in order; the first is the header's.
    // A record cut off by the end of a truncated sample is left out, unless it is the only one.
    std::vector<size_t> field_counts;
    // Occurrences outside quotes, and those that look like part of a value rather than a
    // separator: between two digits (a decimal or thousands mark) or followed by a blank.
    size_t occurrences = 0;
    size_t value_like_occurrences = 0;
};

DelimiterEvidence collect_evidence(const Sample& sample, char delimiter);

}  // namespace csv
