// The process's arguments as UTF-8 text. Thread-safe; does not throw except on allocation failure.
#pragma once

#include <string>
#include <vector>

namespace platform {

// argv of main(), element 0 included. On Windows the narrow argv is in the ANSI code page and
// loses every letter outside it, so the arguments are taken from the UTF-16 command line instead
// (argc and argv serve only when that fails).
std::vector<std::string> utf8_arguments(int argc, char** argv);

// Whether wildcards in the arguments ("*.csv") reach the program unexpanded, so that it has to
// expand them itself: true on Windows, whose shells pass them on as typed; false on Linux, whose
// shells have expanded them already (a "*" that arrives there was quoted on purpose).
bool program_expands_wildcards();

}  // namespace platform
