// The built program run as a whole: a copy of the executable in a folder of its own (its base
// directory), started in another working directory without a display and with a throw-away HOME,
// so nothing reaches the real desktop. Under Wine (the Windows build) the display is already gone
// (scripts/wine-run), and the copy is started with CreateProcessW.
// Header-only test helper; not thread-safe.
#pragma once

#ifdef _WIN32
// Without the old winsock.h that windows.h pulls in otherwise, so host_programs.hpp can include
// winsock2.h after this header.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "platform/process.hpp"
#include "platform/windows_text.hpp"
#else
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "config/test_support.hpp"

#ifndef _WIN32
extern char** environ;
#endif

namespace test_support {

// The executable's file name, as it appears in the program's folder.
#ifdef _WIN32
inline const std::string PROGRAM_FILE = "orvanta.exe";
#else
inline const std::string PROGRAM_FILE = "orvanta";
#endif

struct ProgramOutcome {
    int exit_code = -1;  // -1 when the process did not exit normally
    std::string out;
    std::string err;
    bool timed_out = false;  // killed by the test after waiting too long
};

class ProgramCopy {
  public:
    // The program's folder name may hold blanks and non-ASCII letters.
    explicit ProgramCopy(const std::string& folder_name = "app") {
        app_dir_ = root_.path() / config::path_from_utf8(folder_name);
        std::filesystem::create_directory(app_dir_);
        for (const char* sub : {"work", "home", "capture"}) {
            std::filesystem::create_directory(root_ / sub);
        }
        std::filesystem::copy_file(ORVANTA_BINARY, app_dir_ / PROGRAM_FILE);
        // An unprivileged run must still reach its folders and write its captures.
        open_for_others(root_.path());
        for (const char* sub : {"work", "home", "capture"}) {
            std::filesystem::permissions(root_ / sub, std::filesystem::perms::all);
        }
    }

    // Added to the program's environment on Linux, e.g. "DISPLAY=:0" for a run that has a display;
    // an entry here replaces the inherited variable of that name (PATH).
    std::vector<std::string> environment;

    const std::filesystem::path& app_dir() const { return app_dir_; }

    // Linux: the largest file, in bytes, the program may write (ulimit -f); 0 for no limit.
    uint64_t file_size_limit = 0;
    std::filesystem::path work_dir() const { return root_ / "work"; }

    // unprivileged: when run as root, the program runs as an unprivileged user so that file
    // permissions hold for it. Windows has no such user: the run fails (exit code -1).
    ProgramOutcome run(const std::vector<std::string>& arguments, bool unprivileged = false) const {
#ifdef _WIN32
        const auto out_path = root_ / "capture" / "out";
        const auto err_path = root_ / "capture" / "err";
        ProgramOutcome outcome;
        if (unprivileged) {
            outcome.err = "no unprivileged user on Windows";
            return outcome;
        }
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        const auto open = [&](const wchar_t* path, DWORD access, DWORD disposition) {
            return CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                               disposition, 0, nullptr);
        };
        HANDLE in = open(L"NUL", GENERIC_READ, OPEN_EXISTING);
        HANDLE out = open(out_path.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
        HANDLE err = open(err_path.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in;
        startup.hStdOutput = out;
        startup.hStdError = err;
        const auto program = app_dir_ / PROGRAM_FILE;
        std::wstring command_line = platform::utf8_to_wide(
            platform::windows_command_line(config::path_to_utf8(program), arguments));
        PROCESS_INFORMATION process{};
        const BOOL created =
            CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                           CREATE_NO_WINDOW, nullptr, work_dir().c_str(), &startup, &process);
        CloseHandle(in);
        CloseHandle(out);
        CloseHandle(err);
        if (created) {
            WaitForSingleObject(process.hProcess, INFINITE);
            DWORD exit_code = 0;
            GetExitCodeProcess(process.hProcess, &exit_code);
            outcome.exit_code = static_cast<int>(exit_code);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
        outcome.out = read_file(out_path);
        outcome.err = read_file(err_path);
        return outcome;
#else
        return wait(start(arguments, unprivileged));
#endif
    }

#ifndef _WIN32
    // Runs in the child after its standard streams are set up, before the program starts: a test
    // closes a descriptor or puts a terminal in place of one here. Only async-signal-safe calls.
    void (*prepare_child)(int terminal) = nullptr;
    int child_terminal = -1;  // handed to prepare_child

    // Starts the program without waiting for it (see run); wait() collects it.
    pid_t start(const std::vector<std::string>& arguments, bool unprivileged = false) const {
        const auto out_path = root_ / "capture" / "out";
        const auto err_path = root_ / "capture" / "err";
        const std::string program = (app_dir_ / PROGRAM_FILE).string();
        std::vector<std::string> argv_text = {program};
        argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
        std::vector<std::string> env_text = {"HOME=" + (root_ / "home").string()};
        const auto replaced = [this](std::string_view variable) {
            for (const auto& own : environment) {
                if (variable.substr(0, variable.find('=') + 1) ==
                    std::string_view(own).substr(0, own.find('=') + 1)) {
                    return true;
                }
            }
            return false;
        };
        for (char** entry = environ; *entry; ++entry) {
            std::string_view variable(*entry);
            if (!variable.starts_with("DISPLAY=") && !variable.starts_with("WAYLAND_DISPLAY=") &&
                !variable.starts_with("HOME=") && !replaced(variable)) {
                env_text.emplace_back(variable);
            }
        }
        env_text.insert(env_text.end(), environment.begin(), environment.end());
        std::vector<char*> argv;
        for (auto& text : argv_text) {
            argv.push_back(text.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& text : env_text) {
            envp.push_back(text.data());
        }
        envp.push_back(nullptr);
        const std::string work = work_dir().string();

        pid_t child = fork();
        if (child == 0) {
            int in = open("/dev/null", O_RDONLY);
            int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
                dup2(err, 2) < 0) {
                _exit(120);
            }
            for (int descriptor : {in, out, err}) {
                if (descriptor > 2) {
                    close(descriptor);
                }
            }
            if (prepare_child) {
                prepare_child(child_terminal);
            }
            if (unprivileged && geteuid() == 0 &&
                (setgroups(0, nullptr) != 0 || setgid(UNPRIVILEGED_ID) != 0 ||
                 setuid(UNPRIVILEGED_ID) != 0)) {
                _exit(122);
            }
            if (chdir(work.c_str()) != 0) {
                _exit(120);
            }
            if (file_size_limit > 0) {
                const rlimit limit{file_size_limit, file_size_limit};
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                    _exit(123);
                }
            }
            execve(program.c_str(), argv.data(), envp.data());
            _exit(121);
        }
        return child;
    }

    // Waits for a started program. exit_code is -1 when it was ended by a signal. A program still
    // running after `limit` (when given) is killed, and timed_out says so.
    ProgramOutcome wait(pid_t child,
                        std::chrono::milliseconds limit = std::chrono::milliseconds::zero()) const {
        int status = 0;
        bool timed_out = false;
        bool collected = false;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (limit.count() > 0 && !collected && !timed_out) {
            collected = waitpid(child, &status, WNOHANG) == child;
            if (!collected && std::chrono::steady_clock::now() >= deadline) {
                kill(child, SIGKILL);
                timed_out = true;
            } else if (!collected) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        while (!collected && waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        ProgramOutcome outcome;
        outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = read_file(root_ / "capture" / "out");
        outcome.err = read_file(root_ / "capture" / "err");
        outcome.timed_out = timed_out;
        return outcome;
    }
#endif

    // The log's lines as "LEVEL - message", time stamps cut off; continuation lines as they are.
    std::vector<std::string> log_entries() const {
        std::vector<std::string> entries;
        for (const auto& line : split_lines(read_file(app_dir_ / "Orvanta.log"))) {
            bool stamped = line.size() > 26 && line[4] == '-' && line[23] == ' ';
            entries.push_back(stamped ? line.substr(26) : line);
        }
        return entries;
    }

    // The log's entries as "LEVEL - message". An entry starts with a well-formed time stamp; the
    // unstamped lines of a multi-line entry (a failure trace) belong to the entry above them.
    std::vector<std::string> log_messages() const {
        static const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3} - (.*)$)");
        std::vector<std::string> messages;
        for (const auto& line : split_lines(read_file(app_dir_ / "Orvanta.log"))) {
            std::smatch parts;
            if (std::regex_match(line, parts, stamp)) {
                messages.push_back(parts[1]);
            } else {
                EXPECT_FALSE(messages.empty()) << "the log starts without a time stamp: " << line;
                if (!messages.empty()) {
                    messages.back() += "\n" + line;
                }
            }
        }
        return messages;
    }

  private:
    TempFolder root_;
    std::filesystem::path app_dir_;
};

}  // namespace test_support
