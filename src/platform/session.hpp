// Facts about the session the program runs in. Thread-safe.
#pragma once

namespace platform {

// Whether a window can be shown: on Linux a graphical session (DISPLAY or WAYLAND_DISPLAY set
// and not empty); on Windows always.
bool display_available();

}  // namespace platform
