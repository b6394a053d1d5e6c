#include "platform/process.hpp"

namespace platform {

namespace {

void append_quoted(std::string& line, const std::string& argument) {
    bool needs_quotes =
        argument.empty() || argument.find_first_of(" \t\n\v\"") != std::string::npos;
    if (!needs_quotes) {
        line += argument;
        return;
    }
    line += '"';
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // Backslashes before a quote are literal only when doubled; the quote itself escaped.
            line.append(backslashes * 2 + 1, '\\');
        } else {
            line.append(backslashes, '\\');
        }
        backslashes = 0;
        line += c;
    }
    // Backslashes before the closing quote must not escape it.
    line.append(backslashes * 2, '\\');
    line += '"';
}

}  // namespace

std::string windows_command_line(const std::string& program,
                                 const std::vector<std::string>& arguments) {
    std::string line;
    append_quoted(line, program);
    for (const auto& argument : arguments) {
        line += ' ';
        append_quoted(line, argument);
    }
    return line;
}

}  // namespace platform
