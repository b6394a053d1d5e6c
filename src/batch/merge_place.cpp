/*
 * Builds the text that places a merge failure: "Eingabe 2 von 3: b.csv" while an input is current,
 * otherwise the step's name with the output path.
 */
#include "batch/merge_place.hpp"

namespace batch {

std::string input_place(size_t number, size_t total, const std::string& input) {
    return "Eingabe " + std::to_string(number) + " von " + std::to_string(total) + ": " + input;
}

std::string merge_place(converter::Step step, const std::string& current_input,
                        const std::string& output_file) {
    if (!current_input.empty()) {
        return current_input;
    }
    return std::string(converter::step_name(step)) + ": " + output_file;
}

}  // namespace batch
