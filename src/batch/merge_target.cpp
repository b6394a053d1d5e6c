#include "batch/merge_target.hpp"

#include <stdexcept>

#include "batch/same_file.hpp"

namespace batch {

void refuse_target_among_inputs(const std::vector<std::string>& inputs,
                                const std::string& output_file) {
    const std::string target = same_file_key(output_file);
    for (const auto& input : inputs) {
        if (same_file_key(input) == target) {
            throw std::runtime_error(
                "Die Zieldatei ist zugleich eine Eingabe und würde durch die "
                "Arbeitsmappe ersetzt: " +
                output_file);
        }
    }
}

}  // namespace batch
