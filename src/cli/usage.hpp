// The texts the command line prints about itself. Pure; thread-safe.
#pragma once

#include <string>

namespace cli {

// The usage text, ending with a line break.
std::string usage_text();

// "Orvanta 2.0.0"
std::string version_text();

}  // namespace cli
