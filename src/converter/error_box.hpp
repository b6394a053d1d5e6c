// The conversion engine's error box: the failure is logged, then shown to the user through the
// platform's desktop (a native error box on Windows; a dialog or stderr on Linux).
//
// Thread-safe: may be called from any thread; it blocks only the calling thread until the box is
// dismissed.
#pragma once

#include <string>

namespace converter {

// Logs "{title}: {message}" at ERROR, then shows the box. Never throws.
void show_error(const std::string& message, const std::string& title = "Fehler");

// Only the log line of show_error, for a failure the caller reports otherwise (a dashboard batch
// lists its failed files at the end).
void log_error_without_box(const std::string& message, const std::string& title = "Fehler");

}  // namespace converter
