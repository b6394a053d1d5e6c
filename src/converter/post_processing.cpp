#include "converter/post_processing.hpp"

#include <chrono>
#include <filesystem>
#include <thread>

#include "config/log.hpp"
#include "config/paths.hpp"
#include "platform/desktop.hpp"

namespace {

// The file manager needs a moment to show the folder before the file's own program opens over it.
constexpr auto kPauseBeforeOpening = std::chrono::milliseconds(500);

void reveal(const std::string& output_file) {
    try {
        auto absolute = std::filesystem::absolute(path_from_utf8(output_file)).lexically_normal();
        absolute.make_preferred();
        platform::desktop().reveal_in_file_manager(path_to_utf8(absolute));
    } catch (...) {
        // Revealing is a convenience; the workbook is written, so a failure here stays silent.
    }
}

void open_file(const std::string& output_file) {
    std::this_thread::sleep_for(kPauseBeforeOpening);
    try {
        if (auto failure = platform::desktop().open_with_default_program(output_file)) {
            log_error("Konnte Datei nicht öffnen: " + *failure);
        }
    } catch (const std::exception& e) {
        log_error(std::string("Konnte Datei nicht öffnen: ") + e.what());
    } catch (...) {
        log_error("Konnte Datei nicht öffnen: Unbekannter Fehler");
    }
}

}  // namespace

void post_process_output(const std::string& output_file, const Settings& config) {
    if (setting_bool(config, "auto_open_explorer", true)) {
        reveal(output_file);
    }
    if (setting_bool(config, "auto_open_file", false)) {
        open_file(output_file);
    }
}
