#include "config/log.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>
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

std::string timestamp_now() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto since_epoch = duration_cast<milliseconds>(now.time_since_epoch()).count();
    const std::tm local = platform::local_time(system_clock::to_time_t(now));
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return fmt::format("{},{:03d}", text, static_cast<int>(since_epoch % 1000));
}

void write_entry(std::string_view level, std::string_view message) noexcept {
    try {
        std::lock_guard lock(log_mutex);
        if (!log_file) {
            return;
        }
        // One fwrite per entry under the lock: lines from several threads never interleave.
        std::string entry = fmt::format("{} - {} - {}\n", timestamp_now(), level, message);
        std::fwrite(entry.data(), 1, entry.size(), log_file);
        std::fflush(log_file);
    } catch (...) {
        // Logging must never take the program down.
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
    write_entry("INFO", message);
}
void log_warning(std::string_view message) {
    write_entry("WARNING", message);
}
void log_error(std::string_view message) {
    write_entry("ERROR", message);
}

}  // namespace config
