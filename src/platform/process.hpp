// Starting other programs. A program is started by name (looked up on the search path) with an
// argument vector, never through a command shell, so every argument reaches it unchanged whatever
// characters it holds. On Windows the command line is built by the standard quoting rules that
// CommandLineToArgvW and the C runtime undo, and no console window is created.
//
// The program's standard input is the null device, and so are its standard output (unless
// captured) and its standard error: nothing a helper says reaches our user's terminal.
//
// Thread-safe: any thread may start programs at the same time. Failures are values, never
// exceptions: a program that does not exist gives started == false with a message.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ProcessOptions {
    // Wait for the program to end. A program that is not waited for is reaped in the background,
    // so it never lingers as a zombie.
    bool wait = true;
    // Collect what the program writes to its standard output (only when waiting).
    bool capture_output = false;
    // When waiting: stop waiting after this long and kill the program.
    std::optional<std::chrono::milliseconds> timeout;
};

struct ProcessResult {
    bool started = false;  // false: the program could not be started (missing, not executable)
    bool program_missing = false;  // not started because no such program was found
    bool timed_out = false;        // the timeout ran out and the program was killed
    int exit_code = -1;  // the program's exit status when it was waited for and ended normally
    std::string output;  // captured standard output
    std::string error;   // why it could not be started, in the system's words
};

ProcessResult run_process(const std::string& program, const std::vector<std::string>& arguments,
                          const ProcessOptions& options = {});

// The Windows command line for program and arguments: each one quoted only when it holds blanks,
// tabs, quotes or is empty, with backslashes doubled where they precede a quote. Exposed because
// it is the part of process starting that can be tested on any system.
std::string windows_command_line(const std::string& program,
                                 const std::vector<std::string>& arguments);

}  // namespace platform
