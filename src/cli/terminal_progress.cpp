#include "cli/terminal_progress.hpp"

#include "config/log.hpp"
#include "config/paths.hpp"
#include "platform/console.hpp"

namespace cli {

namespace {

// Carriage return, then "erase to the end of the line".
constexpr const char* CLEAR_LINE = "\r\x1b[K";

std::string files(int count) {
    return std::to_string(count) + (count == 1 ? " Datei" : " Dateien");
}

}  // namespace

std::string progress_line(int completed, int total, const std::string& input) {
    std::string line = "[";
    line += std::to_string(completed);
    line += '/';
    line += std::to_string(total);
    line += "] ";
    return line += config::escape_control_characters(config::file_name_utf8(input));
}

std::string batch_summary(int total, int succeeded) {
    return files(total) + ": " + std::to_string(succeeded) + " konvertiert, " +
           std::to_string(total - succeeded) + " fehlgeschlagen";
}

std::string merge_summary(int total, int finished, bool succeeded, const std::string& target) {
    if (succeeded) {
        return files(total) + " zusammengeführt: " + config::escape_control_characters(target);
    }
    return files(total) + ": Merge fehlgeschlagen nach " + std::to_string(finished) + " von " +
           std::to_string(total);
}

TerminalProgress TerminalProgress::on_stderr() {
    return TerminalProgress(stderr, platform::is_terminal(stderr));
}

void TerminalProgress::show(int completed, int total, const std::string& input) {
    write(CLEAR_LINE + progress_line(completed, total, input) + "\r");
}

void TerminalProgress::summary(const std::string& text) {
    write(CLEAR_LINE + text + "\n");
}

void TerminalProgress::write(const std::string& text) {
    if (!active_) {
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stream_);
    std::fflush(stream_);
}

}  // namespace cli
