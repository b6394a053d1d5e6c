#include "batch/conversion_chains.hpp"

#include <map>
#include <set>

#include "batch/same_file.hpp"
#include "config/log.hpp"
#include "converter/conversion.hpp"
#include "converter/output_path.hpp"

namespace batch {

std::vector<std::vector<std::string>> plan_conversion_chains(
    const std::vector<std::string>& file_list, const config::ConversionSettings& settings) {
    std::vector<std::vector<std::string>> chains;
    std::map<std::string, size_t> chain_of_output;
    std::set<std::string> seen_inputs;
    // Inputs that are one file under two spellings ("a.csv", "./a.csv", "/abs/a.csv") and write
    // one workbook: the file is converted once. (A link under another name writes another
    // workbook, so it is converted on its own.)
    std::set<std::pair<std::string, std::string>> seen_files;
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
        if (!seen_files.emplace(key, same_file_key(input)).second) {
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

void warn_about_shared_workbooks(const std::vector<std::vector<std::string>>& chains,
                                 const config::ConversionSettings& settings) {
    for (const auto& chain : chains) {
        // Inputs refused before the read (no CSV file, nothing there) write nothing.
        std::string inputs;
        size_t converted = 0;
        for (const auto& input : chain) {
            if (converter::passes_input_checks(input)) {
                inputs += (inputs.empty() ? "" : ", ") + input;
                ++converted;
            }
        }
        if (converted < 2) {
            continue;
        }
        config::log_warning(
            "Mehrere Eingaben ergeben dieselbe Arbeitsmappe; sie werden nacheinander konvertiert "
            "und jede ersetzt die vorige: " +
            inputs + " -> " + converter::output_path_for(chain.front(), settings));
    }
}

std::vector<std::string> planned_inputs_in_list_order(
    const std::vector<std::string>& file_list,
    const std::vector<std::vector<std::string>>& chains) {
    std::set<std::string> planned;
    for (const auto& chain : chains) {
        planned.insert(chain.begin(), chain.end());
    }
    std::vector<std::string> inputs;
    for (const auto& input : file_list) {
        if (planned.erase(input) > 0) {
            inputs.push_back(input);
        }
    }
    return inputs;
}

}  // namespace batch
