/*
 * Takes argv byte for byte, with no check that it is UTF-8.
 */
#include "platform/command_line.hpp"

namespace platform {

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

bool program_expands_wildcards() {
    return false;
}

}  // namespace platform
