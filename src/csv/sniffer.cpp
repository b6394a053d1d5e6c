/*
 * Runs both sniffer phases on each candidate in turn and keeps the best plausible score.
 */
#include "csv/sniffer.hpp"

#include "csv/sniff_evidence.hpp"
#include "csv/sniff_scoring.hpp"

namespace csv {

std::optional<char> sniff_delimiter(const Sample& sample, std::string_view candidates) {
    std::optional<CandidateScore> best;
    for (char candidate : candidates) {
        const CandidateScore score = score_candidate(collect_evidence(sample, candidate));
        if (!is_plausible(score))
            continue;
        // The ranking is strict, so an equal later candidate does not replace an earlier one.
        if (!best || ranks_higher(score, *best))
            best = score;
    }
    if (!best)
        return std::nullopt;
    return best->delimiter;
}

}  // namespace csv
