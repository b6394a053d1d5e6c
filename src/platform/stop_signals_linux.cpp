#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "platform/stop_signals.hpp"

namespace platform {

namespace {

int exit_status_for(int signal_number) {
    return 128 + signal_number;
}

sigset_t termination_signals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    return signals;
}

}  // namespace

void stop_on_termination_requests(std::function<void(int exit_status)> on_stop) {
    ::signal(SIGPIPE, SIG_IGN);
    const sigset_t signals = termination_signals();
    // Blocked here, the signals stay blocked in every thread started from now on, so only the
    // waiting thread below receives them: no handler has to run in the middle of a write.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals, on_stop = std::move(on_stop)] {
        int received = 0;
        while (sigwait(&signals, &received) != 0) {
        }
        on_stop(exit_status_for(received));
        // The next request ends the process at once: with the default action restored, this
        // thread takes the signals again and nothing else waits for them.
        for (int number : {SIGINT, SIGTERM, SIGHUP}) {
            ::signal(number, SIG_DFL);
        }
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
        for (;;) {
            ::pause();
        }
    }).detach();
}

}  // namespace platform
