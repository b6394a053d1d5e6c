#include "config/log.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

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

struct DecodedSequence {
    char32_t code_point;
    std::size_t length;
};

// The code point of the well-formed UTF-8 sequence at the start of `text` (which begins with a
// byte of 0x80 or above); nothing for a stray continuation byte, a truncated or overlong
// sequence, a surrogate or a value past U+10FFFF.
std::optional<DecodedSequence> decode_utf8_sequence(std::string_view text) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned lead = at(0);
    std::size_t length = 0;
    char32_t code_point = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code_point = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code_point = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code_point = lead & 0x07, smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() < length) {
        return std::nullopt;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((at(k) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        code_point = (code_point << 6) | (at(k) & 0x3F);
    }
    if (code_point < smallest || code_point > 0x10FFFF ||
        (code_point >= 0xD800 && code_point <= 0xDFFF)) {
        return std::nullopt;
    }
    return DecodedSequence{code_point, length};
}

// Characters that change what a terminal or an editor shows beyond themselves: C1 controls (CSI
// and friends), the Unicode line breaks, and the bidirectional controls that can show a name's
// end before its start ("exe.csv" written backwards).
bool is_escaped_code_point(char32_t code_point) {
    return (code_point >= 0x80 && code_point <= 0x9F) || code_point == 0x2028 ||
           code_point == 0x2029 || code_point == 0x061C || code_point == 0x200E ||
           code_point == 0x200F || (code_point >= 0x202A && code_point <= 0x202E) ||
           (code_point >= 0x2066 && code_point <= 0x2069);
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

namespace {

// Whether the entry at path was refused as no regular file (see open_regular_file_for_appending).
bool open_log(const std::string& path, bool& refused) {
    std::lock_guard lock(log_mutex);
    if (log_file) {
        std::fclose(log_file);
    }
    const platform::AppendedFile opened =
        platform::open_regular_file_for_appending(path_from_utf8(path));
    log_file = opened.file;
    refused = opened.refused;
    return log_file != nullptr;
}

}  // namespace

bool open_log_file(const std::string& path) {
    bool refused = false;
    return open_log(path, refused);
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
        const std::string path = path_to_utf8(base_dir_file("Orvanta.log"));
        bool refused = false;
        if (open_log(path, refused)) {
            log_info(fmt::format("--- Programmstart (v{}) ---", APP_VERSION));
        } else if (refused) {
            // Silently losing the log would hide every later failure; the one place left to say
            // so is stderr.
            const std::string line = escape_control_characters(
                                         "Warnung: Kein Log, denn dies ist keine gewöhnliche "
                                         "Datei (Link, Pipe, Gerät oder Ordner): " +
                                         path) +
                                     "\n";
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fflush(stderr);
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

namespace {

std::mutex& shown_names_mutex = *new std::mutex;
std::vector<std::pair<std::string, std::string>>& shown_names =
    *new std::vector<std::pair<std::string, std::string>>;

// The message with each registered path replaced by its name; the message itself when there is
// none (the common case, without a copy).
std::string_view with_shown_names(std::string_view message, std::string& storage) {
    std::lock_guard lock(shown_names_mutex);
    if (shown_names.empty()) {
        return message;
    }
    storage.assign(message);
    for (const auto& [path, name] : shown_names) {
        for (std::size_t at = storage.find(path); at != std::string::npos;
             at = storage.find(path, at + name.size())) {
            storage.replace(at, path.size(), name);
        }
    }
    return storage;
}

}  // namespace

void show_path_as(std::string path, std::string name) {
    if (path.empty()) {
        return;
    }
    std::lock_guard lock(shown_names_mutex);
    shown_names.emplace_back(std::move(path), std::move(name));
}

void stop_showing_path_as(const std::string& path) {
    std::lock_guard lock(shown_names_mutex);
    std::erase_if(shown_names, [&](const auto& entry) { return entry.first == path; });
}

std::string escape_control_characters(std::string_view raw_message) {
    std::string named;
    const std::string_view message = with_shown_names(raw_message, named);
    std::string text;
    text.reserve(message.size());
    std::size_t i = 0;
    while (i < message.size()) {
        const auto byte = static_cast<unsigned char>(message[i]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7F) {
                append_code_point_mark(text, byte);
            } else {
                text += static_cast<char>(byte);
            }
            ++i;
            continue;
        }
        const auto decoded = decode_utf8_sequence(message.substr(i));
        if (!decoded) {
            text += fmt::format("<0x{:02X}>", byte);
            ++i;
            continue;
        }
        if (is_escaped_code_point(decoded->code_point)) {
            append_code_point_mark(text, decoded->code_point);
        } else {
            text.append(message.substr(i, decoded->length));
        }
        i += decoded->length;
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
