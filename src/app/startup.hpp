// What both front ends do before their first conversion, in this order:
//   1. start_up(): the application id and the log (with its start line);
//   2. the front end is chosen by main: input paths run the command line, none the dashboard;
//   3. load_settings(): config.json (created or repaired), laid under the run's overrides, and
//      the style catalogue built, so a broken custom_style.json is reported before anything runs;
//   4. install_desktop(): the front end's way of showing boxes, revealing and opening files (the
//      command line keeps the system's).
//
// Ending the process: the log and the style catalogue are built once and never destroyed, so a
// run still working while main returns (a merge thread the window abandoned) never meets a
// destroyed log or catalogue; the dashboard also stops its runs and waits for them before it
// returns.
//
// Call these on the main thread, before other threads start.
#pragma once

#include "config/settings.hpp"
#include "platform/desktop.hpp"

namespace app {

inline constexpr int EXIT_ALL_SUCCEEDED = 0;
inline constexpr int EXIT_SOME_FAILED = 1;
inline constexpr int EXIT_CANNOT_START = 2;

void start_up();

// The file's settings with `overrides` laid over them key by key.
config::Settings load_settings(const config::Settings& overrides = config::Settings::object());

// nullptr restores the system's desktop. The caller keeps `desktop` alive while installed.
void install_desktop(platform::Desktop* desktop);

// Whether a window can be shown at all (on Linux: DISPLAY or WAYLAND_DISPLAY is set).
bool display_available();

// For the dashboard chosen without a display: says so on stderr and returns EXIT_CANNOT_START.
int report_no_display();

}  // namespace app
