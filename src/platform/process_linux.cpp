/*
 * Starts a program with posix_spawnp and, if asked, collects its output and waits for its end.
 * run_process sets up the child's streams and signals before the spawn; a child that is not waited
 * for goes to a detached thread. Otherwise the pipe is read until end of file and waitpid follows.
 * One deadline, fixed after the spawn, covers both steps, so time spent reading is taken off the
 * wait.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/process.hpp"

extern char** environ;

namespace platform {

namespace {

// Follows the shell's convention for a child ended by a signal: SIGKILL (9) gives 137.
int exit_code_of(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return -1;
}

// Children that nobody waits for are reaped by a detached thread so they never stay zombies.
void reap_in_background(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// Frees both spawn objects on whichever return run_process takes; copying is deleted because two
// owners would destroy them twice.
class SpawnAttributes {
  public:
    SpawnAttributes() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
    }
    ~SpawnAttributes() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

}  // namespace

ProcessResult run_process(const std::string& program, const std::vector<std::string>& arguments,
                          const ProcessOptions& options) {
    ProcessResult result;
    // Without waiting nobody would read the pipe, so capturing is dropped.
    const bool capture = options.capture_output && options.wait;

    int output_pipe[2] = {-1, -1};
    // O_CLOEXEC keeps both ends out of programs that other threads start meanwhile; the child's
    // dup2 copy on standard output does not carry the flag.
    if (capture && pipe2(output_pipe, O_CLOEXEC) != 0) {
        result.error = std::strerror(errno);
        return result;
    }

    SpawnAttributes spawn;
    // The child never reads our standard input: a dialog or opener must not take the terminal.
    posix_spawn_file_actions_addopen(&spawn.actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // What a helper says (a file manager's complaints, a dialog toolkit's warnings) is not for our
    // user: neither our stdout nor our stderr carries it.
    if (capture) {
        posix_spawn_file_actions_adddup2(&spawn.actions_, output_pipe[1], STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&spawn.actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&spawn.actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Signals we ignore or block must not be ignored or blocked in the child.
    sigset_t no_signals;
    sigemptyset(&no_signals);
    sigset_t default_signals;
    sigemptyset(&default_signals);
    // An ignored signal stays ignored across exec, so SIGPIPE is put back to its default.
    sigaddset(&default_signals, SIGPIPE);
    posix_spawnattr_setsigmask(&spawn.attributes_, &no_signals);
    posix_spawnattr_setsigdefault(&spawn.attributes_, &default_signals);
    posix_spawnattr_setflags(&spawn.attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // The pointers borrow the strings of program and arguments, which outlive the spawn call; the
    // list must end with a null.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    int spawn_error = posix_spawnp(&pid, program.c_str(), &spawn.actions_, &spawn.attributes_,
                                   argv.data(), environ);
    // While our copy of the write end is open, the read loop would not see end of file.
    if (capture) {
        close(output_pipe[1]);
    }
    if (spawn_error != 0) {
        if (capture) {
            close(output_pipe[0]);
        }
        // posix_spawnp returns the error number, so errno is not consulted.
        result.program_missing = spawn_error == ENOENT;
        result.error = program + ": " + std::strerror(spawn_error);
        return result;
    }
    result.started = true;

    if (!options.wait) {
        reap_in_background(pid);
        return result;
    }

    using Clock = std::chrono::steady_clock;
    const auto deadline = options.timeout ? std::optional(Clock::now() + *options.timeout)
                                          : std::optional<Clock::time_point>();
    // In poll's terms: -1 waits without limit, 0 returns at once when the deadline has passed.
    auto remaining_ms = [&]() -> int {
        if (!deadline) {
            return -1;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
        return left.count() > 0 ? static_cast<int>(left.count()) : 0;
    };

    bool output_open = capture;
    char buffer[4096];
    while (output_open) {
        pollfd descriptor{output_pipe[0], POLLIN, 0};
        int ready = poll(&descriptor, 1, remaining_ms());
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            break;  // timed out; the wait below kills the child
        }
        ssize_t count = read(output_pipe[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // End of file says only that the write ends are closed; the child may still be running,
        // hence the separate wait.
        if (count <= 0) {
            output_open = false;
        } else {
            result.output.append(buffer, static_cast<size_t>(count));
        }
    }
    if (capture) {
        close(output_pipe[0]);
    }

    int status = 0;
    for (;;) {
        // With a deadline this only looks and gives 0 while the child runs; without one it blocks.
        pid_t waited = waitpid(pid, &status, deadline ? WNOHANG : 0);
        if (waited == pid) {
            result.exit_code = exit_code_of(status);
            return result;
        }
        if (waited < 0 && errno != EINTR) {
            return result;
        }
        // Checked after waitpid, so a child that has already ended keeps its exit code even past
        // the deadline. A killed one is still reaped here, exit_code stays -1 and the output read
        // so far is kept.
        if (deadline && Clock::now() >= *deadline) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            result.timed_out = true;
            return result;
        }
        if (deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

}  // namespace platform
