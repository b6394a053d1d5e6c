#include "cli/terminal_notices.hpp"

#include "platform/console.hpp"
#include "platform/desktop.hpp"

namespace cli {

namespace {

// Carriage return, then "erase to the end of the line": a progress line in place gives way.
constexpr std::string_view CLEAR_LINE = "\r\x1b[K";

}  // namespace

std::string notice_line(config::Notice notice, std::string_view message) {
    const std::string_view prefix = notice == config::Notice::Warning ? "Warnung: " : "Fehler: ";
    return std::string(prefix) + std::string(message);
}

void show_notices_on_stderr() {
    const bool terminal = platform::is_terminal(stderr);
    config::set_log_mirror([terminal](config::Notice notice, std::string_view message) {
        std::string line = terminal ? std::string(CLEAR_LINE) : std::string();
        line += notice_line(notice, message);
        line += '\n';
        // One write per line: stdio locks the stream for it, so lines from workers stay whole.
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    });
    platform::set_error_box_text_on_stderr(false);
}

}  // namespace cli
