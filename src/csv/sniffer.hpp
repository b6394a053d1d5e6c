// The delimiter sniffer: picks the delimiter of a sample out of candidate characters by how
// consistently each one splits the sample's complete records (outside quotes) into fields, not by
// how often it occurs. Pure function; thread-safe.
#pragma once

#include <optional>
#include <string_view>

#include "csv/sample.hpp"

namespace csv {

// The candidates in their order of preference on a tie: comma, semicolon, tab, pipe.
inline constexpr std::string_view CANDIDATE_DELIMITERS = ",;\t|";

// One of `candidates`, or nothing when none of them delimits the sample (an empty sample, a
// single-column file).
std::optional<char> sniff_delimiter(const Sample& sample,
                                    std::string_view candidates = CANDIDATE_DELIMITERS);

}  // namespace csv
