// The process as a whole: application identity, log, command line, then the dashboard or a
// conversion mode. Called once, on the main thread.
#pragma once

#include <string>
#include <vector>

namespace cli {

// Runs the program with the whole argument vector (UTF-8; element 0 is the program) and
// returns the exit status (see modes.hpp).
int run(const std::vector<std::string>& argv);

}  // namespace cli
