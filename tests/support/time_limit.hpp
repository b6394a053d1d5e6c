// Runs work that may hang (a deadlock is the fault it checks for) so that a hang fails its test
// instead of stopping the suite. Header-only.
//
// On POSIX systems the work runs in a forked child, killed at the limit; what the child finds
// comes back through a pipe. Elsewhere it runs on a thread, and at the limit the whole test
// program ends with a message (the thread cannot be taken back).
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#ifdef _WIN32
#include <future>
#include <thread>
#else
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace test_support {

struct TimedRun {
    bool finished = false;
    // What the work returned (a report for the test to compare), or why it did not finish:
    // "timed out after N s", or how the child ended.
    std::string output;
};

inline TimedRun run_in_time(std::chrono::seconds limit, const std::function<std::string()>& work) {
    const std::string timed_out = "timed out after " + std::to_string(limit.count()) + " s";
#ifdef _WIN32
    auto task = std::make_shared<std::packaged_task<std::string()>>(work);
    std::future<std::string> result = task->get_future();
    std::thread([task] { (*task)(); }).detach();
    if (result.wait_for(limit) != std::future_status::ready) {
        std::fprintf(stderr, "%s\n", timed_out.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    return {true, result.get()};
#else
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        return {false, "no pipe for the child"};
    const pid_t child = ::fork();
    if (child < 0)
        return {false, "no child process"};
    if (child == 0) {
        ::close(pipe_ends[0]);
        const std::string found = work();
        std::size_t written = 0;
        while (written < found.size()) {
            const ssize_t n = ::write(pipe_ends[1], found.data() + written, found.size() - written);
            if (n <= 0)
                break;
            written += static_cast<std::size_t>(n);
        }
        ::_exit(written == found.size() ? 0 : 1);
    }
    ::close(pipe_ends[1]);
    std::string found;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool ended = false;
    while (!ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd readable{pipe_ends[0], POLLIN, 0};
        if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(pipe_ends[0], buffer, sizeof buffer);
        if (n > 0)
            found.append(buffer, static_cast<std::size_t>(n));
        else
            ended = true;  // the child closed its end: it has ended
    }
    ::close(pipe_ends[0]);
    if (!ended)
        ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!ended)
        return {false, timed_out};
    if (WIFSIGNALED(status))
        return {false, "the child ended by signal " + std::to_string(WTERMSIG(status))};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {false, "the child exited with " + std::to_string(WEXITSTATUS(status))};
    return {true, found};
#endif
}

}  // namespace test_support
