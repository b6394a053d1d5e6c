// What the person at the terminal reads while the command line runs: every WARNING of the log as
// "Warnung: {message}" and one line per failed file as "Fehler: {file}: {cause}", on stderr. The
// log keeps its own, fuller entries; the error box's text is not written to stderr as well, so a
// failure is told once.
//
// Installed once by the command line's front end before its first conversion; thread-safe (the
// lines come from batch workers too, each written whole).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "config/log.hpp"

namespace cli {

// The line for a notice, without its line end: "Warnung: ..." or "Fehler: ...".
std::string notice_line(config::Notice notice, std::string_view message);

// Sends the log's notices to stderr (clearing a progress line first when stderr is a terminal).
void show_notices_on_stderr();

}  // namespace cli
