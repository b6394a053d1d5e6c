// The progress line that batch and merge runs show on a terminal: "[3/10] name.csv", rewritten in
// place after every file, and a one-line summary that replaces it at the end. When the stream is
// not a terminal nothing at all is written, so logs and pipes stay clean.
//
// After each progress line the cursor goes back to the start of the line, so that an error text
// written meanwhile by a worker (the error box on a terminal) starts on a line of its own.
//
// Not thread-safe: use from the thread that runs the batch or merge (where its callbacks arrive).
#pragma once

#include <cstdio>
#include <string>

namespace cli {

// "[3/10] name.csv": the counts and the input's file name without its folder. Names and paths in
// these lines are escaped as the log escapes them (config::escape_control_characters).
std::string progress_line(int completed, int total, const std::string& input);

// "10 Dateien: 9 konvertiert, 1 fehlgeschlagen" ("1 Datei: ..." for one).
std::string batch_summary(int total, int succeeded);

// "5 Dateien zusammengeführt: {target}" or, after a failure, "5 Dateien: Merge fehlgeschlagen
// nach 2 von 5".
std::string merge_summary(int total, int finished, bool succeeded, const std::string& target);

class TerminalProgress {
  public:
    // Writes to stream only when active.
    TerminalProgress(std::FILE* stream, bool active) : stream_(stream), active_(active) {}

    // Active when stderr is a terminal.
    static TerminalProgress on_stderr();

    bool active() const { return active_; }
    void show(int completed, int total, const std::string& input);
    void summary(const std::string& text);

  private:
    void write(const std::string& text);

    std::FILE* stream_;
    bool active_;
};

}  // namespace cli
