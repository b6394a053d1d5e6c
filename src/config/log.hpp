// The program's log, Orvanta.log in the base directory, appended in UTF-8. Lines look like
//   2026-12-15 08:01:02,345 - INFO - Excel-Datei erstellt: report.xlsx
// (local time). An entry is one line: control characters in a message (a file name holding a line
// break, an escape sequence, a right-to-left override, a byte that is not UTF-8) are written as
// "<U+000A>" or "<0xFF>", so no value can forge an entry or a terminal's display. Only
// log_entry_lines writes an entry over several lines (a failure's trace); its later lines carry no
// time stamp. Every call is thread-safe and writes its entry whole, flushed at once. Without an
// open log the calls do nothing; none of them throws.
//
// The command line also shows what went wrong on stderr: it installs a mirror that receives every
// WARNING entry and each failed file's one-line summary (notify_failure) as they happen. Without a
// mirror (dashboard, tests) they only reach the log.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace config {

// Opens the log for appending and writes the start line "--- Programmstart (v2.0.0) ---".
// When the file cannot be opened the program runs without a log. Only a regular file is appended
// to: a link is not followed and a pipe or device is not waited for; such an Orvanta.log means no
// log, with one "Warnung: ..." line on stderr saying so.
void setup_logging();

// Opens the log at an explicit path given as UTF-8 (tests), by the rules of setup_logging but
// silently; returns whether it is open. An already open log is closed first.
bool open_log_file(const std::string& path);
void close_log();

void log_info(std::string_view message);
void log_warning(std::string_view message);
void log_error(std::string_view message);

enum class LogLevel { Info, Warning, Error };

// One entry over several lines: the first carries time stamp and level, the others follow
// unstamped. Each line's control characters are escaped as in a one-line entry.
void log_entry_lines(LogLevel level, const std::vector<std::string>& lines);

// The message as an entry holds it: control characters (U+0000 to U+001F, U+007F to U+009F),
// the line separators U+2028 and U+2029 and the bidirectional controls (U+061C, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069) become "<U+XXXX>", and each byte that is not part of
// well-formed UTF-8 becomes "<0xXX>". Every name or path the program shows on a terminal or writes
// to the log goes through this.
std::string escape_control_characters(std::string_view message);

// From now on escape_control_characters (and so the log, the terminal's lines and the mirror)
// shows name wherever path stands in a message: for a file the program made up itself, such as the
// temporary copy of standard input, which the user knows by another name. Until
// stop_showing_path_as(path). Thread-safe.
void show_path_as(std::string path, std::string name);
void stop_showing_path_as(const std::string& path);

// What the mirror receives: a WARNING entry, or the summary of a failed file.
enum class Notice { Warning, Failure };
using LogMirror = std::function<void(Notice notice, std::string_view message)>;

// Installs the mirror (an empty function removes it). It is called on the logging thread, after
// the entry is written and outside the log's lock, with the message already escaped; it must be
// thread-safe and must not throw. Meant for start-up, before conversions run.
void set_log_mirror(LogMirror mirror);

// The one line a person at a terminal needs about a failed file ("{file}: {cause}"). It goes to
// the mirror only: the log keeps its own entries for the failure.
void notify_failure(std::string_view summary);

}  // namespace config
