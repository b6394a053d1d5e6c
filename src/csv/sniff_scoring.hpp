// Sniffer, second phase: rates one candidate's evidence and ranks candidates. A real delimiter
// splits the header and gives every record the same number of fields; a character that merely
// occurs in values (decimal commas, commas in prose, a pipe in a note) gives ragged counts or
// sits between digits or before blanks. Pure functions; thread-safe.
#pragma once

#include <cstddef>

#include "csv/sniff_evidence.hpp"

namespace csv {

struct CandidateScore {
    char delimiter = ',';
    size_t typical_fields = 0;   // the most frequent field count (the larger one on a tie)
    bool splits_header = false;  // the first record has more than one field
    double consistency = 0;      // share of records with typical_fields fields
    bool header_is_typical = false;
    double value_like_share = 0;  // share of occurrences that look like part of a value
};

CandidateScore score_candidate(const DelimiterEvidence& evidence);

// Whether the candidate can be a delimiter at all: it splits records into two or more fields
// and either splits the header too or is consistent and does not look like a value character.
bool is_plausible(const CandidateScore& score);

// Strict ranking of two plausible candidates; equal ranks keep the candidates' order.
bool ranks_higher(const CandidateScore& a, const CandidateScore& b);

}  // namespace csv
