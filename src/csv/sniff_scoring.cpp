#include "csv/sniff_scoring.hpp"

#include <map>

namespace csv {

CandidateScore score_candidate(const DelimiterEvidence& evidence) {
    CandidateScore score;
    score.delimiter = evidence.delimiter;
    const auto& counts = evidence.field_counts;
    if (counts.empty())
        return score;

    std::map<size_t, size_t> frequency;
    for (size_t count : counts)
        ++frequency[count];
    size_t best_frequency = 0;
    for (const auto& [fields, times] : frequency) {
        if (times >= best_frequency) {  // ascending keys: a tie goes to the larger count
            best_frequency = times;
            score.typical_fields = fields;
        }
    }
    score.splits_header = counts.front() > 1;
    score.consistency = static_cast<double>(best_frequency) / static_cast<double>(counts.size());
    score.header_is_typical = counts.front() == score.typical_fields;
    if (evidence.occurrences > 0) {
        score.value_like_share = static_cast<double>(evidence.value_like_occurrences) /
                                 static_cast<double>(evidence.occurrences);
    }
    return score;
}

bool is_plausible(const CandidateScore& score) {
    if (score.typical_fields < 2)
        return false;
    if (score.splits_header)
        return true;
    // A header that the candidate does not split: a single-column file whose values hold the
    // character, unless the rest of the sample is clearly delimited by it (a title line above
    // the table).
    return score.consistency >= 0.5 && score.value_like_share < 0.5;
}

bool ranks_higher(const CandidateScore& a, const CandidateScore& b) {
    if (a.splits_header != b.splits_header)
        return a.splits_header;
    if (a.consistency != b.consistency)
        return a.consistency > b.consistency;
    if (a.header_is_typical != b.header_is_typical)
        return a.header_is_typical;
    if (a.value_like_share != b.value_like_share)
        return a.value_like_share < b.value_like_share;
    return a.typical_fields > b.typical_fields;
}

}  // namespace csv
