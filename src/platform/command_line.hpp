// The process's arguments as UTF-8 text. Thread-safe; does not throw except on allocation failure.
#pragma once

#include <string>
#include <vector>

namespace platform {

// argv of main(), element 0 included. On Windows the narrow argv is in the ANSI code page and
// loses every letter outside it, so the arguments are taken from the UTF-16 command line instead
// (argc and argv serve only when that fails).
std::vector<std::string> utf8_arguments(int argc, char** argv);

}  // namespace platform
