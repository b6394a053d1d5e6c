#include "converter/post_processing.hpp"

#include <chrono>
#include <filesystem>
#include <thread>

#include "config/log.hpp"
#include "config/paths.hpp"
#include "platform/desktop.hpp"

namespace converter {

namespace {

// The file manager needs a moment to show the folder before the file's own program opens over it.
constexpr auto PAUSE_BEFORE_OPENING = std::chrono::milliseconds(500);

void reveal(const std::string& output_file) {
    try {
        auto absolute =
            std::filesystem::absolute(config::path_from_utf8(output_file)).lexically_normal();
        absolute.make_preferred();
        platform::desktop().reveal_in_file_manager(config::path_to_utf8(absolute));
    } catch (...) {
        // Revealing is a convenience; the workbook is written, so a failure here stays silent.
    }
}

void open_file(const std::string& output_file) {
    std::this_thread::sleep_for(PAUSE_BEFORE_OPENING);
    try {
        if (auto failure = platform::desktop().open_with_default_program(output_file)) {
            config::log_error("Konnte Datei nicht öffnen: " + *failure);
        }
    } catch (const std::exception& e) {
        config::log_error(std::string("Konnte Datei nicht öffnen: ") + e.what());
    } catch (...) {
        config::log_error("Konnte Datei nicht öffnen: Unbekannter Fehler");
    }
}

}  // namespace

void post_process_output(const std::string& output_file,
                         const config::ConversionSettings& settings) {
    if (settings.auto_open_explorer) {
        reveal(output_file);
    }
    if (settings.auto_open_file) {
        open_file(output_file);
    }
}

}  // namespace converter
