// Which inputs of a batch may run at the same time: inputs whose workbooks would land on the same
// path are put into one chain, in list order, and a chain's inputs run one after another, so the
// file at that path ends as a sequential run would leave it. An input text given more than once
// appears once, at its first place.
//
// Reads the file system (the output folder, links on the way) but changes nothing; thread-safe.
#pragma once

#include <string>
#include <vector>

#include "config/conversion_settings.hpp"

namespace batch {

// Chains in the list order of their first input; every distinct input text in exactly one chain.
std::vector<std::vector<std::string>> plan_conversion_chains(
    const std::vector<std::string>& file_list, const config::ConversionSettings& settings);

}  // namespace batch
