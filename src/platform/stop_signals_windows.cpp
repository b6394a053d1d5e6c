#include <windows.h>

#include <atomic>
#include <utility>

#include "platform/stop_signals.hpp"

namespace platform {

namespace {

// Never destroyed: the console's handler thread may call it while the process ends.
std::function<void(int)>& stop_callback = *new std::function<void(int)>;
std::atomic<bool> stop_requested{false};

int exit_status_for(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
            return EXIT_INTERRUPTED;
        case CTRL_BREAK_EVENT:
            return EXIT_TERMINATED;
        default:
            return EXIT_HUNG_UP;
    }
}

BOOL WINAPI on_console_event(DWORD event) {
    if (stop_requested.exchange(true)) {
        return FALSE;  // the second request: the default handler ends the process
    }
    stop_callback(exit_status_for(event));
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        // The system ends the process once this handler returns; give the run the few seconds
        // Windows allows to remove its temporary files. The process's own end cuts this short.
        Sleep(4500);
    }
    return TRUE;
}

}  // namespace

void stop_on_termination_requests(std::function<void(int exit_status)> on_stop) {
    // Windows has no SIGPIPE: a write to a closed pipe fails and the line is dropped.
    stop_callback = std::move(on_stop);
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

}  // namespace platform
