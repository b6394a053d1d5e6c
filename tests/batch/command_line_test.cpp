// The batch and merge modes run as a whole program without a display, with --no-open.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "merge_fixture.hpp"
#include "support/program_copy.hpp"

namespace {

using namespace batch_test;
using test_support::ProgramCopy;
using test_support::write_file;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

#ifndef _WIN32
// Runs the program copy in its working directory with stderr on a pseudo-terminal and returns
// what arrived there (the terminal turns "\n" into "\r\n").
std::string run_with_terminal_stderr(const ProgramCopy& program,
                                     const std::vector<std::string>& arguments, int& exit_code) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        throw std::runtime_error("no pseudo-terminal");
    }
    const std::string terminal = ptsname(master);
    const std::string binary = (program.app_dir() / test_support::PROGRAM_FILE).string();
    const std::string home = (program.app_dir() / "..").string();
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_RDWR);
        int err = open(terminal.c_str(), O_RDWR | O_NOCTTY);
        if (null < 0 || err < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(err, 2) < 0 ||
            chdir(program.work_dir().c_str()) != 0) {
            _exit(120);
        }
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("HOME", home.c_str(), 1);
        std::vector<std::string> argv_text = {binary};
        argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& text : argv_text) {
            argv.push_back(text.data());
        }
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(121);
    }
    std::string output;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got > 0) {
            output.append(buffer, static_cast<size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // EIO once the program has closed the terminal's other end
        }
    }
    close(master);
    int status = 0;
    waitpid(child, &status, 0);
    exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}
#endif

TEST(CommandLineModes, BatchConvertsEveryGoodFileAndExitsOneWhenAnyFailed) {
    ProgramCopy program;
    const auto work = program.work_dir();
    write_file(work / "a.csv", "x;y\n1;2\n");
    write_file(work / "b.csv", "x,y\n3,4\n");
    write_file(work / "notiz.txt", "x\n");
    write_file(work / "binaer.csv", std::string("\x00\x01\xFF\xFE\x00\x81\x8D", 7));
    fs::create_directory(work / "ordner.csv");

    const auto failed = program.run({"--batch", "--no-open", "a.csv", "fehlt.csv", "notiz.txt",
                                     "ordner.csv", "binaer.csv", "b.csv", "a.csv"});
    EXPECT_EQ(failed.exit_code, 1) << failed.err;
    EXPECT_TRUE(fs::exists(work / "a.xlsx"));
    EXPECT_TRUE(fs::exists(work / "b.xlsx"));
    EXPECT_FALSE(fs::exists(work / "ordner.xlsx"));
    EXPECT_FALSE(contains(failed.err, "[1/")) << "no progress line off the terminal";
    EXPECT_FALSE(contains(failed.err, "konvertiert")) << "no summary off the terminal";
    const auto entries = program.log_entries();
    EXPECT_EQ(std::count(entries.begin(), entries.end(),
                         "INFO - Starte Batch-Konvertierung für 7 Dateien..."),
              1);

    const auto succeeded = program.run({"--batch", "--no-open", "a.csv", "b.csv"});
    EXPECT_EQ(succeeded.exit_code, 0) << succeeded.err;
    EXPECT_EQ(succeeded.err, "");
    EXPECT_EQ(values_of(sheets_of(work / "b.xlsx")[0]),
              (std::vector<std::vector<std::string>>{{"x", "y"}, {"3", "4"}}));
}

TEST(CommandLineModes, MergesWriteTheirTargetsAndExitOneOnFailure) {
    ProgramCopy program;
    const auto work = program.work_dir();
    write_file(work / "a.csv", "x;y\n1;2\n");
    write_file(work / "b.csv", "x;y\n3;4\n");
    fs::create_directory(work / "aus");

    struct Case {
        std::vector<std::string> arguments;
        int exit_code;
        fs::path target;  // empty: none expected
        std::vector<std::string> sheets;
        std::string err = "";  // stderr of a run that wrote its target
    };
    const std::vector<Case> cases = {
        {{"--merge-tabs", "--no-open", "a.csv", "b.csv"}, 0, work / "merged_tabs.xlsx", {"a", "b"}},
        {{"--merge-append", "--no-open", "--output", "aus", "a.csv", "b.csv"},
         0,
         work / "aus" / "merged_append.xlsx",
         {"Merged Data"}},
        {{"--merge-append", "--no-open", "--output", "alle.xlsx", "a.csv", "b.csv"},
         0,
         work / "alle.xlsx",
         {"Merged Data"}},
        {{"--merge-append", "--no-open", "--output", "bericht", "a.csv", "b.csv"},
         0,
         work / "bericht.xlsx",
         {"Merged Data"}},
        {{"--merge-tabs", "--no-open", "--output", "summary.csv", "a.csv", "b.csv"},
         0,
         work / "summary.csv",
         {"a", "b"},
         "Warnung: Excel öffnet die Arbeitsmappe nur mit der Endung .xlsx, sie wird trotzdem wie "
         "angegeben geschrieben: summary.csv\n"},
        {{"--merge-tabs", "--no-open", "--output", "fehlt/m.xlsx", "a.csv", "b.csv"}, 1, {}, {}},
        {{"--merge-append", "--no-open", "--output", "neu.xlsx", "a.csv", "fehlt.csv"}, 1, {}, {}},
    };
    for (const auto& c : cases) {
        const auto outcome = program.run(c.arguments);
        const std::string label = c.arguments[0] + " " + c.arguments[c.arguments.size() - 3];
        EXPECT_EQ(outcome.exit_code, c.exit_code) << label << "\n" << outcome.err;
        if (c.target.empty()) {
            // One line naming the merge, where it broke and why.
            EXPECT_TRUE(outcome.err.starts_with("Fehler: Merge-")) << outcome.err;
            EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        } else {
            EXPECT_EQ(outcome.err, c.err) << label;
            EXPECT_EQ(sheet_names_of_any_file(c.target), c.sheets) << label;
        }
    }
    EXPECT_FALSE(fs::exists(work / "fehlt"));
    EXPECT_FALSE(fs::exists(work / "neu.xlsx"));
    EXPECT_FALSE(fs::exists(work / "bericht"));
}

// A pseudo-terminal: Linux only.
#ifndef _WIN32
TEST(CommandLineModes, OnATerminalProgressIsShownInPlaceWithASummary) {
    ProgramCopy program;
    const auto work = program.work_dir();
    write_file(work / "a.csv", "x;y\n1;2\n");
    write_file(work / "b.csv", "x;y\n3;4\n");

    int exit_code = -1;
    const auto batch = run_with_terminal_stderr(
        program, {"--batch", "--no-open", "a.csv", "fehlt.csv", "b.csv"}, exit_code);
    EXPECT_EQ(exit_code, 1) << batch;
    for (const char* line : {"[1/3] ", "[2/3] ", "[3/3] "}) {
        EXPECT_TRUE(contains(batch, std::string("\r\x1b[K") + line)) << batch;
    }
    EXPECT_TRUE(contains(batch, "3 Dateien: 2 konvertiert, 1 fehlgeschlagen\r\n")) << batch;

    const auto merge = run_with_terminal_stderr(
        program, {"--merge-tabs", "--no-open", "a.csv", "b.csv", "fehlt.csv"}, exit_code);
    EXPECT_EQ(exit_code, 1) << merge;
    EXPECT_TRUE(contains(merge, "[1/3] a.csv")) << merge;
    EXPECT_TRUE(contains(merge, "[2/3] b.csv")) << merge;
    EXPECT_FALSE(contains(merge, "[3/3]")) << merge;
    EXPECT_TRUE(contains(merge, "3 Dateien: Merge fehlgeschlagen nach 2 von 3\r\n")) << merge;

    const auto append = run_with_terminal_stderr(
        program, {"--merge-append", "--no-open", "a.csv", "b.csv"}, exit_code);
    EXPECT_EQ(exit_code, 0) << append;
    EXPECT_TRUE(contains(
        append, "2 Dateien zusammengeführt: " + (work / "merged_append.xlsx").string() + "\r\n"))
        << append;
}
#endif

}  // namespace
