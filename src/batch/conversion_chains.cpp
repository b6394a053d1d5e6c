#include "batch/conversion_chains.hpp"

#include <map>
#include <set>

#include "batch/same_file.hpp"
#include "converter/output_path.hpp"

namespace batch {

std::vector<std::vector<std::string>> plan_conversion_chains(
    const std::vector<std::string>& file_list, const config::ConversionSettings& settings) {
    std::vector<std::vector<std::string>> chains;
    std::map<std::string, size_t> chain_of_output;
    std::set<std::string> seen_inputs;
    SameFileKeys keys;
    for (const auto& input : file_list) {
        if (!seen_inputs.insert(input).second) {
            continue;
        }
        std::string key;
        try {
            key = keys.key(converter::output_path_for(input, settings));
        } catch (...) {
            // A path the output rule cannot handle fails in its own conversion; it shares a
            // target with nobody.
            chains.push_back({input});
            continue;
        }
        auto [entry, inserted] = chain_of_output.try_emplace(key, chains.size());
        if (inserted) {
            chains.push_back({input});
        } else {
            chains[entry->second].push_back(input);
        }
    }
    return chains;
}

}  // namespace batch
