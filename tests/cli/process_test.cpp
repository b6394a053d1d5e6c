// The program run as a whole: a copy of the built executable in a folder of its own, started
// from another working directory, without a display and with a throw-away HOME.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <regex>

#include "config/test_support.hpp"

extern char** environ;

namespace {

using namespace test_support;
namespace fs = std::filesystem;

struct Outcome {
    int exit_code = -1;  // -1 when the process did not exit normally
    std::string out;
    std::string err;
};

class ProgramCopy {
  public:
    // folder_name may hold blanks and non-ASCII letters.
    explicit ProgramCopy(const std::string& folder_name = "Orvanta Programm ü") {
        app_dir_ = root_ / folder_name;
        fs::create_directory(app_dir_);
        fs::create_directory(root_ / "work");
        fs::create_directory(root_ / "home");
        fs::create_directory(root_ / "capture");
        fs::copy_file(ORVANTA_BINARY, app_dir_ / "orvanta");
        open_for_others(root_.path());
        for (const char* sub : {"work", "home", "capture"}) {
            fs::permissions(root_ / sub, fs::perms::all);
        }
    }

    const fs::path& app_dir() const { return app_dir_; }
    fs::path work_dir() const { return root_ / "work"; }

    Outcome run(const std::vector<std::string>& arguments, bool unprivileged = false) const {
        const auto out_path = root_ / "capture" / "out";
        const auto err_path = root_ / "capture" / "err";
        const std::string program = (app_dir_ / "orvanta").string();
        std::vector<std::string> argv_text = {program};
        argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
        std::vector<std::string> env_text = {"HOME=" + (root_ / "home").string()};
        for (char** entry = environ; *entry; ++entry) {
            std::string_view variable(*entry);
            if (!variable.starts_with("DISPLAY=") && !variable.starts_with("WAYLAND_DISPLAY=") &&
                !variable.starts_with("HOME=")) {
                env_text.emplace_back(variable);
            }
        }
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

        pid_t child = fork();
        if (child == 0) {
            int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
                _exit(120);
            }
            if (unprivileged && geteuid() == 0 &&
                (setgroups(0, nullptr) != 0 || setgid(UNPRIVILEGED_ID) != 0 ||
                 setuid(UNPRIVILEGED_ID) != 0)) {
                _exit(121);
            }
            if (chdir(work_dir().c_str()) != 0) {
                _exit(122);
            }
            execve(program.c_str(), argv.data(), envp.data());
            _exit(123);
        }
        int status = 0;
        waitpid(child, &status, 0);
        Outcome outcome;
        outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = read_file(out_path);
        outcome.err = read_file(err_path);
        return outcome;
    }

    // The log's entries ("LEVEL - message"). An entry starts with a well-formed time stamp; the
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
    fs::path app_dir_;
};

const std::string START_LINE = "INFO - --- Programmstart (v2.0.0) ---";

TEST(Process, VersionAndHelpAnswerAndLeaveNoFiles) {
    ProgramCopy program;
    const auto version = program.run({"--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, "Orvanta 2.0.0\n");

    for (const char* help : {"--help", "-h"}) {
        const auto outcome = program.run({"a.csv", help});
        EXPECT_EQ(outcome.exit_code, 0) << help;
        EXPECT_TRUE(outcome.out.starts_with("Usage: orvanta")) << outcome.out;
        EXPECT_NE(outcome.out.find("Exit status: 0"), std::string::npos);
        EXPECT_EQ(outcome.err, "");
    }
    EXPECT_EQ(folder_listing(program.app_dir()), std::vector<std::string>{"orvanta"});
    EXPECT_TRUE(fs::is_empty(program.work_dir()));
}

TEST(Process, WithoutPathsLogsTheDashboardAndCannotStart) {
    ProgramCopy program;
    for (const auto& arguments : {std::vector<std::string>{}, {"--batch", "--style", "green"}}) {
        const auto outcome = program.run(arguments);
        EXPECT_EQ(outcome.exit_code, 2);
        EXPECT_TRUE(outcome.err.starts_with("Usage: orvanta")) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_EQ(program.log_messages(),
              (std::vector<std::string>{START_LINE, "INFO - Starte Dashboard...", START_LINE,
                                        "INFO - Starte Dashboard..."}));
    EXPECT_TRUE(fs::is_empty(program.work_dir()));
}

// The program's files live beside the executable, never in the working directory.
TEST(Process, BatchRunKeepsItsFilesBesideTheExecutable) {
    ProgramCopy program;
    const auto outcome = program.run({"--batch", "--no-open", "missing-1.csv", "missing-2.csv"});

    EXPECT_NE(outcome.exit_code, 0) << "missing inputs are no success";
    EXPECT_NE(outcome.exit_code, -1) << outcome.err;
    EXPECT_EQ(folder_listing(program.app_dir()),
              (std::vector<std::string>{"Orvanta.log", "config.json", "orvanta"}));
    EXPECT_TRUE(fs::is_empty(program.work_dir()));

    const auto log = program.log_messages();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], START_LINE);
    EXPECT_EQ(log[1], "INFO - Suche Konfig unter: " + (program.app_dir() / "config.json").string());
    EXPECT_EQ(log[2], "INFO - Standard-Konfiguration erstellt.");
    EXPECT_EQ(
        std::count(log.begin(), log.end(), "INFO - Starte Batch-Konvertierung für 2 Dateien..."),
        1);
}

TEST(Process, InvalidConfigIsReportedAndKeptWhileTheRunGoesOn) {
    ProgramCopy program;
    const std::string broken = "{\"language\": \"en\",";
    write_file(program.app_dir() / "config.json", broken);

    const auto outcome = program.run({"--no-open", "missing.csv"});

    EXPECT_NE(outcome.exit_code, -1) << outcome.err;
    EXPECT_EQ(read_file(program.app_dir() / "config.json"), broken);
    const auto log = program.log_messages();
    ASSERT_GE(log.size(), 3u);
    EXPECT_TRUE(log[2].starts_with("ERROR - Fehler beim Laden der Konfiguration: ")) << log[2];
}

TEST(Process, BrokenCustomStyleIsReportedOnceBeforeTheRun) {
    ProgramCopy program;
    write_file(program.app_dir() / "custom_style.json", "\xEF\xBB\xBF{}");

    program.run({"--merge-tabs", "--no-open", "missing.csv"});

    const auto log = program.log_messages();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[2], "INFO - Standard-Konfiguration erstellt.");
    EXPECT_TRUE(log[3].starts_with("ERROR - Fehler beim Laden von custom_style.json: ")) << log[3];
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& m) { return m.find("custom_style") != m.npos; }),
              1);
}

// A read-only program folder (e.g. installed under a system path): no log, no settings file,
// and still a normal end.
TEST(Process, UnwritableBaseDirectoryRunsWithoutFiles) {
    ProgramCopy program;
    fs::permissions(program.app_dir(), fs::perms(0555));
    const auto probe = program.run({"--version"}, true);
    if (probe.exit_code != 0) {
        GTEST_SKIP() << "cannot run the program without privileges here";
    }

    const auto dashboard = program.run({}, true);
    const auto conversion = program.run({"--no-open", "missing.csv"}, true);

    EXPECT_EQ(dashboard.exit_code, 2) << dashboard.err;
    EXPECT_NE(conversion.exit_code, -1) << conversion.err;
    EXPECT_NE(conversion.exit_code, 0);
    EXPECT_EQ(folder_listing(program.app_dir()), std::vector<std::string>{"orvanta"});
}

}  // namespace
