#include <string>
#include <vector>

#include "cli/run.hpp"

#ifdef _WIN32
#include <windows.h>

// The narrow argv of Windows is in the ANSI code page; the program works in UTF-8.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        int size = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string text(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
        if (size > 0) {
            WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, text.data(), size, nullptr, nullptr);
        }
        text.resize(text.size() - 1);
        arguments.push_back(std::move(text));
    }
    return cli::run(arguments);
}
#else
int main(int argc, char** argv) {
    return cli::run(std::vector<std::string>(argv, argv + argc));
}
#endif
