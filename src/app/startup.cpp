/*
 * Holds the steps shared by the front ends: process-wide set-up with the log, the merged settings,
 * and the desktop and display calls, which pass straight to the platform layer.
 */
#include "app/startup.hpp"

#include <cstdio>
#include <string>

#include "config/config.hpp"
#include "config/log.hpp"
#include "config/version.hpp"
#include "platform/files.hpp"
#include "platform/process_identity.hpp"
#include "platform/session.hpp"
#include "styles/styles.hpp"

namespace app {

void start_up() {
    // Comes before the log is set up, so it already applies when the log is written.
    platform::let_file_size_limit_fail_writes();
    platform::set_application_id(std::string(config::APP_ID_PREFIX) +
                                 std::string(config::APP_VERSION));
    config::setup_logging();
}

config::Settings load_settings(const config::Settings& overrides) {
    config::Settings settings = config::get_config();
    for (const auto& [key, value] : overrides.items()) {
        // An override replaces the file's value whole; keys without an override keep theirs.
        settings[key] = value;
    }
    // Called only for its effect: the catalogue is built now, not during a conversion.
    styles::STYLES_DATA();
    return settings;
}

void install_desktop(platform::Desktop* desktop) {
    platform::set_desktop(desktop);
}

bool display_available() {
    return platform::display_available();
}

int report_no_display() {
    std::fputs(
        "Orvanta: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set), so the "
        "dashboard cannot open.\nPass one or more CSV files to convert them without the "
        "window; see --help.\n",
        stderr);
    return EXIT_CANNOT_START;
}

}  // namespace app
