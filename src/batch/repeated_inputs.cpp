#include "batch/repeated_inputs.hpp"

#include <map>

#include <fmt/format.h>

#include "batch/same_file.hpp"
#include "config/log.hpp"

namespace batch {

void warn_about_repeated_inputs(const std::vector<std::string>& inputs) {
    SameFileKeys keys;
    std::map<std::string, size_t> first_of_key;
    std::vector<size_t> counts(inputs.size(), 0);  // at each file's first place
    for (size_t index = 0; index < inputs.size(); ++index) {
        const auto entry = first_of_key.try_emplace(keys.key(inputs[index]), index).first;
        ++counts[entry->second];
    }
    for (size_t index = 0; index < inputs.size(); ++index) {
        if (counts[index] > 1) {
            config::log_warning(fmt::format(
                "Dieselbe Datei ist {}-mal angegeben und wird {}-mal zusammengeführt: {}",
                counts[index], counts[index], inputs[index]));
        }
    }
}

}  // namespace batch
