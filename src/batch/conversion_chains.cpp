#include "batch/conversion_chains.hpp"

#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "config/paths.hpp"
#include "converter/output_path.hpp"
#include "platform/files.hpp"

namespace batch {

namespace {

namespace fs = std::filesystem;

// Two spellings of one file ("out/a.xlsx", "./out/../out/a.xlsx", a linked folder) give one key.
std::string same_file_key(const std::string& output_path) {
    std::error_code error;
    fs::path path = config::path_from_utf8(output_path);
    fs::path absolute = fs::absolute(path, error);
    if (error) {
        absolute = path;
    }
    fs::path resolved = fs::weakly_canonical(absolute, error);
    if (error) {
        resolved = absolute.lexically_normal();
    }
    return config::path_to_utf8(platform::file_system_name_key(resolved));
}

}  // namespace

std::vector<std::vector<std::string>> plan_conversion_chains(
    const std::vector<std::string>& file_list, const config::ConversionSettings& settings) {
    std::vector<std::vector<std::string>> chains;
    std::map<std::string, size_t> chain_of_output;
    std::set<std::string> seen_inputs;
    for (const auto& input : file_list) {
        if (!seen_inputs.insert(input).second) {
            continue;
        }
        std::string key;
        try {
            key = same_file_key(converter::output_path_for(input, settings));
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
