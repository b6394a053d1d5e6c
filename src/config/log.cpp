#include "config/log.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>

#include <fmt/format.h>

#include "config/paths.hpp"
#include "config/version.hpp"

namespace {

std::mutex log_mutex;
std::FILE* log_file = nullptr;

std::string timestamp_now() {
    using namespace std::chrono;
    auto now = system_clock::now();
    auto milliseconds = duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return fmt::format("{},{:03d}", text, static_cast<int>(milliseconds));
}

void write_entry(std::string_view level, std::string_view message) {
    std::lock_guard lock(log_mutex);
    if (!log_file) {
        return;
    }
    std::string entry = fmt::format("{} - {} - {}\n", timestamp_now(), level, message);
    std::fwrite(entry.data(), 1, entry.size(), log_file);
    std::fflush(log_file);
}

}  // namespace

bool open_log_file(const std::string& path) {
    std::lock_guard lock(log_mutex);
    if (log_file) {
        std::fclose(log_file);
    }
    log_file = std::fopen(path.c_str(), "ab");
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
    auto path = std::filesystem::path(get_base_dir()) / "Orvanta.log";
    if (open_log_file(path.string())) {
        log_info(fmt::format("--- Programmstart (v{}) ---", APP_VERSION));
    }
}

void log_info(std::string_view message) { write_entry("INFO", message); }
void log_warning(std::string_view message) { write_entry("WARNING", message); }
void log_error(std::string_view message) { write_entry("ERROR", message); }
