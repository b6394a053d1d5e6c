// How a merge names the place where it broke, in the failure's log entry.
// Pure functions; thread-safe.
#pragma once

#include <cstddef>
#include <string>

#include "converter/conversion_steps.hpp"

namespace batch {

// "Eingabe {number} von {total}: {input}"
std::string input_place(size_t number, size_t total, const std::string& input);

// The input's place while the merge works on an input (`current_input` not empty), else
// "{step}: {output_file}".
std::string merge_place(converter::Step step, const std::string& current_input,
                        const std::string& output_file);

}  // namespace batch
