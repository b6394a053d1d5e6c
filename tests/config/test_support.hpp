// Helpers for tests of the program's files: throw-away folders, whole-file reads and writes, a
// private base directory with its own log, and running a check without root's privileges.
// Not thread-safe (tests use them from the test's own thread).
#pragma once

#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "config/log.hpp"
#include "config/paths.hpp"
#include "support/temp_folder.hpp"

namespace test_support {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

inline void write_file(const fs::path& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The names of the files directly inside folder, sorted.
inline std::vector<std::string> folder_listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Points the program's base directory at a fresh folder and its log at a file elsewhere, so that
// the log does not show up among the base directory's files.
class IsolatedBase {
  public:
    IsolatedBase() {
        config::set_base_dir_for_testing(base_.path().string());
        config::open_log_file((logs_ / "test.log").string());
    }
    ~IsolatedBase() { config::close_log(); }

    const fs::path& dir() const { return base_.path(); }
    fs::path operator/(std::string_view name) const { return base_ / name; }

    // The log's entries so far as "LEVEL - message", time stamps cut off.
    std::vector<std::string> log_entries() const {
        std::vector<std::string> entries;
        for (const auto& line : split_lines(read_file(logs_ / "test.log"))) {
            entries.push_back(line.size() > 26 ? line.substr(26) : line);
        }
        return entries;
    }

  private:
    TempFolder base_;
    TempFolder logs_;
};

// The user and group that checks run as when file permissions must hold even for root.
inline constexpr int UNPRIVILEGED_ID = 65534;

// Runs check in a child process whose file permissions are enforced: root drops to an
// unprivileged user, others run as they are. Returns the check's result (a crash is false), or
// nothing when privileges could not be dropped. Files the check needs must be reachable for that
// user.
// Windows has no such user to drop to (and its permissions are no POSIX modes): always nothing.
inline std::optional<bool> run_with_enforced_permissions(const std::function<bool()>& check) {
#ifdef _WIN32
    (void)check;
    return std::nullopt;
#else
    pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(UNPRIVILEGED_ID) != 0 ||
                setuid(UNPRIVILEGED_ID) != 0) {
                _exit(3);
            }
        }
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
        return std::nullopt;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}

// Makes the folders from path up to the filesystem root searchable for everyone, so that an
// unprivileged child can reach a temporary folder.
inline void open_for_others(const fs::path& folder) {
    std::error_code error;
    fs::permissions(folder,
                    fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec,
                    fs::perm_options::add, error);
}

}  // namespace test_support
