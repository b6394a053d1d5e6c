// Decisions of the freedesktop (Linux) desktop that do not need a desktop to be tested.
// Pure functions; thread-safe.
#pragma once

#include <string>

namespace platform {

struct SessionFacts {
    bool has_display = false;  // DISPLAY or WAYLAND_DISPLAY is set and not empty
    bool stdin_is_terminal = false;
    bool stderr_is_terminal = false;
};

// An error box becomes a dialog only in a graphical session with no terminal attached (a start
// from the file manager); otherwise the text goes to stderr, where a terminal user reads it and a
// headless run is never blocked.
bool error_box_as_dialog(const SessionFacts& facts);

// Opening files and revealing them make sense only where a graphical session exists; without one
// an opener could fall back to a text-mode program that takes over the terminal.
bool can_use_graphical_programs(const SessionFacts& facts);

// A file: URI for an absolute path. Every byte other than letters, digits, '-', '.', '_', '~' and
// '/' is percent-encoded, so the URI holds no quote, comma or blank and can be embedded verbatim
// in a GVariant string literal and in a dbus-send array argument.
std::string file_uri(const std::string& absolute_path);

}  // namespace platform
