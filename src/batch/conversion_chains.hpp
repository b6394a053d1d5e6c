// Which inputs of a batch may run at the same time: inputs whose workbooks would land on the same
// path are put into one chain, in list order, and a chain's inputs run one after another, so the
// file at that path ends as a sequential run would leave it. An input text given more than once
// appears once, at its first place, and so does a file named by several spellings ("a.csv",
// "./a.csv", "/abs/a.csv").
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

// One WARNING for each chain of several inputs that will be converted (not refused as no CSV file
// or a missing one), naming them and the workbook they share (only the last one's result remains
// there).
void warn_about_shared_workbooks(const std::vector<std::vector<std::string>>& chains,
                                 const config::ConversionSettings& settings);

// The inputs of the chains, each once, in the order of file_list.
std::vector<std::string> planned_inputs_in_list_order(
    const std::vector<std::string>& file_list, const std::vector<std::vector<std::string>>& chains);

}  // namespace batch
