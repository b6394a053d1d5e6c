/*
 * Splits the process's UTF-16 command line and converts each piece to UTF-8.
 */
#include <windows.h>

#include <shellapi.h>

#include "platform/command_line.hpp"
#include "platform/windows_text.hpp"

namespace platform {

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return std::vector<std::string>(argv, argv + argc);
    }
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        arguments.push_back(wide_to_utf8(wide[i]));
    }
    // The pointers and their strings share one block, so this single call frees them all, and only
    // after the last conversion.
    LocalFree(wide);
    return arguments;
}

bool program_expands_wildcards() {
    return true;
}

}  // namespace platform
