// The requests from outside to end a command-line run: on Linux the signals SIGINT (Ctrl+C),
// SIGTERM and SIGHUP (the terminal closed); on Windows the console's Ctrl+C, Ctrl+Break and
// close, logoff and shutdown events. Caught, they stop the run the way the dashboard's stop does,
// so work in progress is abandoned cleanly (no temporary file left, no older workbook replaced)
// instead of the process dying in the middle of a write.
#pragma once

#include <functional>

namespace platform {

// Exit statuses of a run ended by such a request, as a shell reports a process ended by the signal.
inline constexpr int EXIT_INTERRUPTED = 130;  // SIGINT, Ctrl+C
inline constexpr int EXIT_TERMINATED = 143;   // SIGTERM, Ctrl+Break
inline constexpr int EXIT_HUNG_UP = 129;      // SIGHUP, the console closed, logoff, shutdown

// From now on the first such request calls on_stop once, on a thread of its own, with the exit
// status the run should end with; a second request ends the process at once, as it would have
// without this. Also ignores SIGPIPE, so that a reader of stderr going away (`| head`) drops
// the lines instead of killing the run. Programs started later get the system's defaults back.
//
// Call once, on the main thread, before any other thread is started: on Linux the signals are
// blocked in every thread and received by one thread waiting for them.
void stop_on_termination_requests(std::function<void(int exit_status)> on_stop);

}  // namespace platform
