#include "config/log.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>

#include <fmt/format.h>

#include "config/paths.hpp"
#include "config/version.hpp"
#include "platform/files.hpp"
#include "platform/local_time.hpp"

namespace config {

namespace {

// The log's lock is never destroyed, so a thread still logging while the process ends never
// meets a destroyed mutex; the file is closed by the system.
std::mutex& log_mutex = *new std::mutex;
std::FILE* log_file = nullptr;

std::mutex& mirror_mutex = *new std::mutex;
std::shared_ptr<const LogMirror> installed_mirror;

std::shared_ptr<const LogMirror> current_mirror() {
    std::lock_guard lock(mirror_mutex);
    return installed_mirror;
}

void mirror(Notice notice, std::string_view escaped) noexcept {
    try {
        if (const auto receiver = current_mirror()) {
            (*receiver)(notice, escaped);
        }
    } catch (...) {
        // A terminal that cannot be written to must not take the conversion down.
    }
}

std::string_view level_name(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "INFO";
        case LogLevel::Warning:
            return "WARNING";
        case LogLevel::Error:
            return "ERROR";
    }
    return "ERROR";
}

void append_code_point_mark(std::string& text, unsigned code_point) {
    text += fmt::format("<U+{:04X}>", code_point);
}

std::string timestamp_now() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto since_epoch = duration_cast<milliseconds>(now.time_since_epoch()).count();
    const std::tm local = platform::local_time(system_clock::to_time_t(now));
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return fmt::format("{},{:03d}", text, static_cast<int>(since_epoch % 1000));
}

// `body` is the escaped message, possibly followed by unstamped lines.
void write_entry(LogLevel level, std::string_view body) noexcept {
    try {
        std::lock_guard lock(log_mutex);
        if (!log_file) {
            return;
        }
        // One fwrite per entry under the lock: lines from several threads never interleave.
        std::string entry = fmt::format("{} - {} - {}\n", timestamp_now(), level_name(level), body);
        std::fwrite(entry.data(), 1, entry.size(), log_file);
        std::fflush(log_file);
    } catch (...) {
        // Logging must never take the program down.
    }
}

void write_message(LogLevel level, std::string_view message) noexcept {
    try {
        const std::string escaped = escape_control_characters(message);
        write_entry(level, escaped);
        if (level == LogLevel::Warning) {
            mirror(Notice::Warning, escaped);
        }
    } catch (...) {
    }
}

}  // namespace

bool open_log_file(const std::string& path) {
    std::lock_guard lock(log_mutex);
    if (log_file) {
        std::fclose(log_file);
    }
    log_file = platform::open_file(path_from_utf8(path), "ab");
    return log_file != nullptr;
}

void close_log() {
    std::lock_guard lock(log_mutex);
    if (log_file) {
        std::fclose(log_file);
        log_file = nullptr;
    }
}

void setup_logging() {
    try {
        if (open_log_file(path_to_utf8(base_dir_file("Orvanta.log")))) {
            log_info(fmt::format("--- Programmstart (v{}) ---", APP_VERSION));
        }
    } catch (...) {
        // No log then; the program runs on.
    }
}

void log_info(std::string_view message) {
    write_message(LogLevel::Info, message);
}
void log_warning(std::string_view message) {
    write_message(LogLevel::Warning, message);
}
void log_error(std::string_view message) {
    write_message(LogLevel::Error, message);
}

void log_entry_lines(LogLevel level, const std::vector<std::string>& lines) {
    try {
        std::string body;
        for (const auto& line : lines) {
            if (&line != &lines.front()) {
                body += '\n';
            }
            body += escape_control_characters(line);
        }
        write_entry(level, body);
    } catch (...) {
    }
}

std::string escape_control_characters(std::string_view message) {
    std::string text;
    text.reserve(message.size());
    for (std::size_t i = 0; i < message.size(); ++i) {
        const auto byte = static_cast<unsigned char>(message[i]);
        const auto next = [&](std::size_t k) {
            return i + k < message.size() ? static_cast<unsigned char>(message[i + k]) : 0u;
        };
        if (byte < 0x20 || byte == 0x7F) {
            append_code_point_mark(text, byte);
        } else if (byte == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) {
            append_code_point_mark(text, next(1));
            ++i;
        } else if (byte == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)) {
            append_code_point_mark(text, 0x2000u + next(2) - 0x80u);
            i += 2;
        } else {
            text += static_cast<char>(byte);
        }
    }
    return text;
}

void set_log_mirror(LogMirror receiver) {
    std::shared_ptr<const LogMirror> installed;
    if (receiver) {
        installed = std::make_shared<const LogMirror>(std::move(receiver));
    }
    std::lock_guard lock(mirror_mutex);
    installed_mirror = std::move(installed);
}

void notify_failure(std::string_view summary) {
    try {
        mirror(Notice::Failure, escape_control_characters(summary));
    } catch (...) {
    }
}

}  // namespace config
