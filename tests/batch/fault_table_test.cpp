// Runs that fail, through the whole program: each must say why on stderr, exit with 1, leave no
// temporary file and leave an older file at its target byte for byte as it was.
// Linux: pipes, file-size limits, an unprivileged user and kill -9 are what is tested here.
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/program_copy.hpp"
#include "support/pseudo_terminal.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

// Begins as a workbook does: a merge refuses to replace a file without the ZIP signature.
const std::string OLDER = std::string("PK\x03\x04", 4) + "an older workbook, kept byte for byte";

std::string wide_csv() {
    std::string header;
    for (int i = 0; i < 16385; ++i) {
        header += (i ? ";c" : "c") + std::to_string(i);
    }
    return header + "\n1\n";
}

// About 2 MB that deflates poorly: the sheet outgrows a small file-size limit.
std::string incompressible_csv() {
    std::string text = "a;b\n";
    uint32_t state = 12345;
    for (int row = 0; row < 40000; ++row) {
        for (int i = 0; i < 40; ++i) {
            state = state * 1103515245u + 12345u;
            text += static_cast<char>('a' + (state >> 16) % 26);
        }
        text += ";" + std::to_string(row) + "\n";
    }
    return text;
}

std::vector<fs::path> temporary_files_under(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(".orvanta-")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// Waits (up to a minute) until a workbook's temporary file appears under the folder.
bool wait_until_writing(const fs::path& work) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& file : temporary_files_under(work)) {
            if (file.extension() == ".part") {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A CSV file big enough to be still in its write when a signal comes.
std::string big_csv() {
    std::string big = incompressible_csv();
    for (int i = 0; i < 4; ++i) {
        big += big.substr(4);
    }
    return big;
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

struct FaultCase {
    const char* name;
    // Writes the inputs (and the older file) into the working folder, or settings into the
    // program's folder.
    std::function<void(const fs::path& work, const fs::path& app)> prepare;
    std::vector<std::string> arguments;
    std::string target;  // relative to the working folder; holds OLDER before the run
    std::vector<std::string> stderr_parts;
    bool unprivileged = false;
    uint64_t file_size_limit = 0;
};

void a_and_b(const fs::path& work) {
    write_file(work / "a.csv", "x;y\n1;2\n");
    write_file(work / "b.csv", "x;y\n3;4\n");
}

TEST(FaultTable, FailedRunsSayWhyExitOneAndLeaveTheOlderFileAndNoTemporaryFile) {
    const std::vector<FaultCase> cases = {
        {"16,385 columns",
         [](const fs::path& work, const fs::path&) { write_file(work / "breit.csv", wide_csv()); },
         {"--no-open", "breit.csv"},
         "breit.xlsx",
         {"Fehler: breit.csv: ", "16384"}},
        {"an Excel workbook renamed to .csv",
         [](const fs::path& work, const fs::path&) {
             write_file(work / "mappe.csv", std::string("PK\x03\x04\x14\0\x06\0", 8));
         },
         {"--no-open", "mappe.csv"},
         "mappe.xlsx",
         {"Fehler: mappe.csv: ", "Excel-Arbeitsmappe, keine CSV-Datei"}},
        {"a PNG image renamed to .csv",
         [](const fs::path& work, const fs::path&) {
             write_file(work / "bild.csv", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
         },
         {"--no-open", "bild.csv"},
         "bild.xlsx",
         {"Fehler: bild.csv: ", "keine Textdatei, sondern ein PNG-Bild"}},
        {"styling fails: control character in custom_design",
         [](const fs::path& work, const fs::path& app) {
             write_file(work / "stil.csv", "x;y\n1;2\n");
             write_file(app / "config.json",
                        R"({"design_id": "custom_input", "custom_design": "Table\u0001Style"})");
         },
         {"--no-open", "stil.csv"},
         "stil.xlsx",
         {"Fehler: stil.csv: "}},
        {"styling fails: style name over 255 characters",
         [](const fs::path& work, const fs::path& app) {
             write_file(work / "stil.csv", "x;y\n1;2\n");
             write_file(app / "config.json", R"({"design_id": "custom_input", "custom_design": ")" +
                                                 std::string(300, 'S') + R"("})");
         },
         {"--no-open", "stil.csv"},
         "stil.xlsx",
         {"Fehler: stil.csv: "}},
        {"append merge past the column limit",
         [](const fs::path& work, const fs::path&) {
             a_and_b(work);
             write_file(work / "breit.csv", wide_csv());
         },
         {"--merge-append", "--no-open", "--output", "alle.xlsx", "a.csv", "breit.csv"},
         "alle.xlsx",
         {"Fehler: Merge-Append, "}},
        {"tabs merge whose third input is missing, over a complete workbook",
         [](const fs::path& work, const fs::path&) { a_and_b(work); },
         {"--merge-tabs", "--no-open", "--output", "drei.xlsx", "a.csv", "b.csv", "fehlt.csv"},
         "drei.xlsx",
         {"Fehler: Merge-Tabs, Eingabe 3 von 3: fehlt.csv: ", "No such file or directory"}},
        {"merge target that is one of the inputs",
         [](const fs::path& work, const fs::path&) { a_and_b(work); },
         {"--merge-tabs", "--no-open", "--output", "ziel.csv", "ziel.csv", "a.csv"},
         "ziel.csv",
         {"Die Zieldatei ist zugleich eine Eingabe"}},
        {"merge target that is a text file, not a workbook",
         [](const fs::path& work, const fs::path&) { a_and_b(work); },
         {"--merge-tabs", "--no-open", "--output", "notes.txt", "a.csv", "b.csv"},
         "notes.txt",
         {"Die Zieldatei ist keine Excel-Arbeitsmappe und wird nicht ersetzt: notes.txt"}},
        {"append merge target that is a text file, not a workbook",
         [](const fs::path& work, const fs::path&) { a_and_b(work); },
         {"--merge-append", "--no-open", "--output", "notes.txt", "a.csv", "b.csv"},
         "notes.txt",
         {"Die Zieldatei ist keine Excel-Arbeitsmappe und wird nicht ersetzt: notes.txt"}},
        {"input is a pipe: refused at once, not waited for",
         [](const fs::path& work, const fs::path&) {
             ASSERT_EQ(mkfifo((work / "rohr.csv").c_str(), 0644), 0);
         },
         {"--no-open", "rohr.csv"},
         "rohr.xlsx",
         {"Fehler: rohr.csv: Der Pfad ist eine Pipe (FIFO)"}},
        {"input is a link to /dev/zero",
         [](const fs::path& work, const fs::path&) {
             fs::create_symlink("/dev/zero", work / "null.csv");
         },
         {"--no-open", "null.csv"},
         "null.xlsx",
         {"Fehler: null.csv: Der Pfad ist ein Gerät"}},
        {"dangling link",
         [](const fs::path& work, const fs::path&) {
             fs::create_symlink(work / "weg.csv", work / "link.csv");
         },
         {"--no-open", "link.csv"},
         "link.xlsx",
         {"Fehler: link.csv: Datei nicht gefunden"}},
        {"output folder not writable",
         [](const fs::path& work, const fs::path&) {
             a_and_b(work);
             fs::create_directory(work / "nur-lesen");
             write_file(work / "nur-lesen" / "a.xlsx", OLDER);
             fs::permissions(work / "nur-lesen", fs::perms::owner_read | fs::perms::owner_exec |
                                                     fs::perms::group_read | fs::perms::group_exec |
                                                     fs::perms::others_read |
                                                     fs::perms::others_exec);
         },
         {"--no-open", "--output", "nur-lesen", "a.csv"},
         "nur-lesen/a.xlsx",
         {"Fehler: a.csv: ", "Permission denied"},
         true},
        {"file-size limit (a write fails part-way, as on a full disk)",
         [](const fs::path& work, const fs::path&) {
             write_file(work / "gross.csv", incompressible_csv());
         },
         {"--no-open", "gross.csv"},
         "gross.xlsx",
         {"Fehler: gross.csv: ", "File too large"},
         false,
         256 * 1024},
        {"batch where every file fails",
         [](const fs::path& work, const fs::path&) {
             write_file(work / "breit.csv", wide_csv());
             write_file(work / "notiz.txt", "x;y\n");
         },
         {"--batch", "--no-open", "breit.csv", "notiz.txt", "fehlt.csv"},
         "breit.xlsx",
         {"Fehler: breit.csv: ", "Warnung: Keine CSV-Datei: notiz.txt\n",
          "Fehler: fehlt.csv: Datei nicht gefunden\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::ProgramCopy program;
        const fs::path work = program.work_dir();
        c.prepare(work, program.app_dir());
        if (c.target.ends_with(".xlsx")) {
            write_file(work / c.target, OLDER);
        } else {
            write_file(work / c.target, "x;y\n5;6\n");
        }
        const std::string before = read_file(work / c.target);
        program.file_size_limit = c.file_size_limit;

        const auto outcome = program.run(c.arguments, c.unprivileged);

        EXPECT_EQ(outcome.exit_code, 1) << outcome.err;
        for (const auto& part : c.stderr_parts) {
            EXPECT_NE(outcome.err.find(part), std::string::npos) << part << "\n" << outcome.err;
        }
        EXPECT_EQ(outcome.err.find("Fehler: Fehler"), std::string::npos) << outcome.err;
        EXPECT_EQ(read_file(work / c.target), before);
        EXPECT_EQ(temporary_files_under(work), std::vector<fs::path>{});
    }
}

// A failed tabs merge keeps the sheets it finished, but only where it replaces nothing.
TEST(FaultTable, TabsMergeKeepsFinishedSheetsOnlyWhereNothingWasThere) {
    test_support::ProgramCopy program;
    const fs::path work = program.work_dir();
    a_and_b(work);
    const auto outcome = program.run(
        {"--merge-tabs", "--no-open", "--output", "neu.xlsx", "a.csv", "b.csv", "fehlt.csv"});
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_NE(outcome.err.find("Warnung: Unvollständige Arbeitsmappe mit 2 von 3 Blättern "
                               "geschrieben: neu.xlsx"),
              std::string::npos)
        << outcome.err;
    EXPECT_TRUE(fs::exists(work / "neu.xlsx"));
    EXPECT_EQ(temporary_files_under(work), std::vector<fs::path>{});
}

// A temporary name built from a 240-character input name was too long for the file system,
// though the workbook's own name fits.
TEST(FaultTable, InputNameNearTheLimitConverts) {
    test_support::ProgramCopy program;
    const std::string name = std::string(236, 'n') + ".csv";
    write_file(program.work_dir() / name, "x;y\n1;2\n");
    const auto outcome = program.run({"--no-open", name});
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_TRUE(fs::exists(program.work_dir() / (std::string(236, 'n') + ".xlsx")));
}

// Killed while the workbook is written: nothing appears at the final path, the older file stays,
// and what is left is only the documented temporary file (".orvanta-*.part"; the spill has no
// name on Linux).
TEST(FaultTable, KillDuringTheWriteLeavesTheOlderWorkbookAndOnlyTheDocumentedLeftover) {
    test_support::ProgramCopy program;
    const fs::path work = program.work_dir();
    write_file(work / "gross.csv", big_csv());
    write_file(work / "gross.xlsx", OLDER);

    const std::string binary = (program.app_dir() / test_support::PROGRAM_FILE).string();
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(work.c_str()) != 0) {
            _exit(120);
        }
        execl(binary.c_str(), binary.c_str(), "--no-open", "gross.csv",
              static_cast<char*>(nullptr));
        _exit(121);
    }
    ASSERT_GT(child, 0);
    const bool writing = wait_until_writing(work);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    if (!writing || !WIFSIGNALED(status)) {
        GTEST_SKIP() << "the run ended before it could be killed while writing";
    }

    EXPECT_EQ(read_file(work / "gross.xlsx"), OLDER);
    for (const auto& file : temporary_files_under(work)) {
        EXPECT_EQ(file.extension(), ".part") << file;
        EXPECT_EQ(file.parent_path(), work) << file;
    }
}

// With stderr closed and no log, the next file opened took descriptor 2: the warnings were
// written into the workbook being built, which then began with text instead of its ZIP signature.
TEST(FaultTable, ClosedStderrNeverWritesIntoAWorkbook) {
    const std::vector<std::vector<std::string>> runs = {
        {"--no-open", "ragged.csv"},
        {"--merge-tabs", "--no-open", "--output", "ragged.xlsx", "ragged.csv", "ragged2.csv"},
        {"--batch", "--no-open", "ragged.csv", "ragged2.csv"},
    };
    for (const auto& arguments : runs) {
        SCOPED_TRACE(arguments.front());
        test_support::ProgramCopy program;
        const fs::path work = program.work_dir();
        // Rows of other widths give warnings, which go to stderr.
        write_file(work / "ragged.csv", "x;y\n1;2;3\n4\n");
        write_file(work / "ragged2.csv", "x;y\n1;2;3\n4\n");
        fs::create_directory(program.app_dir() / "Orvanta.log");  // no log either
        program.prepare_child = [](int) { close(STDERR_FILENO); };

        const auto outcome = program.wait(program.start(arguments));

        EXPECT_EQ(outcome.exit_code, 0);
        for (const char* name : {"ragged.xlsx", "ragged2.xlsx"}) {
            if (fs::exists(work / name)) {
                EXPECT_EQ(read_file(work / name).substr(0, 4), std::string("PK\x03\x04", 4))
                    << name;
            }
        }
        EXPECT_TRUE(fs::exists(work / "ragged.xlsx"));
    }
}

// What a terminal received with the program's own "clear the line" sequences taken out.
std::string without_line_clearing(std::string text) {
    for (auto at = text.find("\r\x1b[K"); at != std::string::npos; at = text.find("\r\x1b[K")) {
        text.erase(at, 4);
    }
    return text;
}

// The progress line and the merge summary printed file names and paths raw: a name holding an
// escape sequence (ESC, the C1 CSI, a right-to-left override) retitled or rewrote the terminal.
TEST(FaultTable, HostileNamesCannotSendEscapeSequencesToTheTerminal) {
    const std::string retitle = "\x1b]0;owned\x07";
    const std::string c1_csi =
        "\xc2\x9b"
        "2J";
    const std::string reversed = "\u202e";
    const std::vector<std::vector<std::string>> runs = {
        {"--batch", "--no-open", retitle + ".csv", c1_csi + ".csv", reversed + "vsc.csv"},
        {"--merge-tabs", "--no-open", "--output", "out" + retitle, retitle + ".csv",
         c1_csi + ".csv"},
        {"--merge-append", "--no-open", "--output", "out" + c1_csi + reversed + ".xlsx",
         reversed + "vsc.csv", "missing" + retitle + ".csv"},
        {"--no-open", retitle + ".csv", "missing" + c1_csi + ".csv"},
    };
    for (const auto& arguments : runs) {
        SCOPED_TRACE(arguments.front());
        test_support::ProgramCopy program;
        const fs::path work = program.work_dir();
        for (const auto& name : {retitle, c1_csi, reversed + "vsc"}) {
            write_file(work / (name + ".csv"), "x;y\n1;2\n");
        }
        fs::create_directory(work / ("out" + retitle));
        test_support::PseudoTerminal terminal;
        ASSERT_TRUE(terminal.ready());
        program.child_terminal = terminal.device();
        program.prepare_child = [](int device) { dup2(device, STDERR_FILENO); };

        const pid_t child = program.start(arguments);
        terminal.close_device();
        const std::string shown = without_line_clearing(terminal.read_all());
        program.wait(child);

        EXPECT_NE(shown, "");
        EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
        EXPECT_EQ(shown.find("\xc2\x9b"), std::string::npos) << shown;
        EXPECT_EQ(shown.find(reversed), std::string::npos) << shown;
    }
}

// Orvanta.log as a FIFO made every start hang on opening it; as a link it was followed out of the
// program's folder. Anything but a regular file now means no log and one line on stderr.
TEST(FaultTable, LogThatIsNoRegularFileIsNeitherWaitedForNorFollowed) {
    const struct {
        const char* name;
        void (*prepare)(const fs::path& log, const fs::path& outside);
    } cases[] = {
        {"FIFO",
         [](const fs::path& log, const fs::path&) { ASSERT_EQ(mkfifo(log.c_str(), 0644), 0); }},
        {"link to a file elsewhere",
         [](const fs::path& log, const fs::path& outside) { fs::create_symlink(outside, log); }},
        {"dangling link",
         [](const fs::path& log, const fs::path& outside) {
             fs::create_symlink(outside.parent_path() / "nowhere", log);
         }},
        {"folder", [](const fs::path& log, const fs::path&) { fs::create_directory(log); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::ProgramCopy program;
        const fs::path work = program.work_dir();
        write_file(work / "a.csv", "x;y\n1;2\n");
        const fs::path outside = work / "elsewhere.txt";
        write_file(outside, "not the log\n");
        const fs::path log = program.app_dir() / "Orvanta.log";
        c.prepare(log, outside);

        const auto outcome =
            program.wait(program.start({"--no-open", "a.csv"}), std::chrono::seconds(30));

        ASSERT_FALSE(outcome.timed_out);
        EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
        EXPECT_TRUE(fs::exists(work / "a.xlsx"));
        EXPECT_EQ(read_file(outside), "not the log\n");
        EXPECT_EQ(occurrences(outcome.err, "Warnung: Kein Log"), 1u) << outcome.err;
        EXPECT_NE(outcome.err.find("Orvanta.log"), std::string::npos) << outcome.err;
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(log)));
    }
}

// Ctrl+C, SIGTERM and SIGHUP during a conversion killed the process in its write and left the
// workbooks' temporary files (megabytes each) behind. They now stop the run as the dashboard's
// stop does: the work in progress abandoned, no temporary file, the older workbook untouched.
TEST(FaultTable, TerminationSignalsStopTheRunWithoutLeavingTemporaryFiles) {
    const struct {
        int signal_number;
        int exit_status;
        std::vector<std::string> arguments;
        std::string target;
    } cases[] = {
        {SIGINT, 130, {"--no-open", "gross.csv", "a.csv"}, "gross.xlsx"},
        {SIGTERM, 143, {"--batch", "--no-open", "gross.csv", "gross2.csv"}, "gross.xlsx"},
        {SIGHUP,
         129,
         {"--merge-tabs", "--no-open", "--output", "alle.xlsx", "gross.csv", "a.csv"},
         "alle.xlsx"},
    };
    const std::string big = big_csv();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal_number);
        test_support::ProgramCopy program;
        const fs::path work = program.work_dir();
        write_file(work / "gross.csv", big);
        write_file(work / "gross2.csv", big);
        write_file(work / "a.csv", "x;y\n1;2\n");
        write_file(work / c.target, OLDER);

        const pid_t child = program.start(c.arguments);
        ASSERT_GT(child, 0);
        const bool writing = wait_until_writing(work);
        kill(child, c.signal_number);
        const auto outcome = program.wait(child, std::chrono::seconds(60));
        if (!writing) {
            ADD_FAILURE() << "the run ended before the signal came";
            continue;
        }

        ASSERT_FALSE(outcome.timed_out);
        EXPECT_EQ(outcome.exit_code, c.exit_status) << outcome.err;
        EXPECT_EQ(read_file(work / c.target), OLDER);
        EXPECT_EQ(temporary_files_under(work), std::vector<fs::path>{});
        EXPECT_FALSE(fs::exists(work / "a.xlsx")) << "nothing new starts after the stop";
    }
}

// The first Ctrl+C asks the run to stop; should that stop hang, a second one must end the program
// at once. Here stderr is a full pipe nobody reads: the run hangs writing a warning, so its stop
// cannot complete.
TEST(FaultTable, SecondStopRequestDuringASlowStopEndsTheProgramAtOnce) {
    test_support::ProgramCopy program;
    const fs::path work = program.work_dir();
    write_file(work / "ragged.csv", "x;y\n1;2;3\n4\n");  // warnings, which go to stderr
    int pipe_ends[2];
    ASSERT_EQ(pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK), 0);
    const std::string filler(4096, 'f');
    while (write(pipe_ends[1], filler.data(), filler.size()) > 0) {
    }
    ASSERT_EQ(fcntl(pipe_ends[1], F_SETFL, 0), 0);  // the program's writes block
    program.child_terminal = pipe_ends[1];
    program.prepare_child = [](int pipe_end) { dup2(pipe_end, STDERR_FILENO); };

    const pid_t child = program.start({"--no-open", "ragged.csv"});
    close(pipe_ends[1]);
    const auto logged = [&](const std::string& part) {
        const auto entries = program.log_entries();
        return std::any_of(entries.begin(), entries.end(), [&](const std::string& entry) {
            return entry.find(part) != std::string::npos;
        });
    };
    const auto wait_for = [&](const std::string& part) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!logged(part) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return logged(part);
    };
    ASSERT_TRUE(wait_for("WARNING - ")) << "the run never reached its first warning";
    kill(child, SIGINT);
    ASSERT_TRUE(wait_for("INFO - Abbruch angefordert (Exit-Status 130)."));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "the stop was not held up";

    kill(child, SIGINT);
    const auto outcome = program.wait(child, std::chrono::seconds(10));
    close(pipe_ends[0]);

    EXPECT_FALSE(outcome.timed_out) << "the second request was not heeded";
    EXPECT_EQ(outcome.exit_code, -1) << "ended by the signal";
}

// A batch whose stderr went to a pipe that closed (`orvanta --batch *.csv 2>&1 | head -n 3`) died
// of SIGPIPE at its first warning, with most workbooks unwritten and temporary files left.
TEST(FaultTable, ClosedStderrPipeDoesNotStopABatch) {
    test_support::ProgramCopy program;
    const fs::path work = program.work_dir();
    std::vector<std::string> arguments = {"--batch", "--no-open"};
    for (int i = 0; i < 12; ++i) {
        const std::string name = "ragged" + std::to_string(i) + ".csv";
        write_file(work / name, "x;y\n1;2;3\n4\n");  // warnings for each file
        arguments.push_back(name);
    }
    int pipe_ends[2];
    ASSERT_EQ(pipe2(pipe_ends, O_CLOEXEC), 0);
    close(pipe_ends[0]);  // nobody reads what the program writes to stderr
    program.child_terminal = pipe_ends[1];
    program.prepare_child = [](int pipe_end) { dup2(pipe_end, STDERR_FILENO); };

    const pid_t child = program.start(arguments);
    close(pipe_ends[1]);
    const auto outcome = program.wait(child, std::chrono::seconds(60));

    EXPECT_EQ(outcome.exit_code, 0);
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(fs::exists(work / ("ragged" + std::to_string(i) + ".xlsx"))) << i;
    }
    EXPECT_EQ(temporary_files_under(work), std::vector<fs::path>{});
}

// Each workbook's reveal was waited for (up to 10 s) before the next file converted, so an
// unresponsive file manager made 3 tiny files take 30 s; and the helpers' complaints reached our
// stderr once per file.
TEST(FaultTable, HangingFileManagerNeitherHoldsUpTheRunNorTalksOnStderr) {
    test_support::ProgramCopy program;
    const fs::path work = program.work_dir();
    const fs::path helpers = work / "helpers";
    fs::create_directory(helpers);
    const std::string started = (work / "started").string();
    for (const char* name : {"gdbus", "dbus-send", "xdg-open"}) {
        write_file(helpers / name, "#!/bin/sh\necho " + std::string(name) + " >> '" + started +
                                       "'\necho 'helper complains' >&2\nexec sleep 15\n");
        fs::permissions(helpers / name, fs::perms::owner_all);
    }
    write_file(program.app_dir() / "config.json",
               R"({"auto_open_explorer": true, "auto_open_file": true})");
    for (const char* name : {"a.csv", "b.csv", "c.csv"}) {
        write_file(work / name, "x;y\n1;2\n");
    }
    program.environment = {"DISPLAY=:99", "PATH=" + helpers.string() + ":/usr/bin:/bin"};

    const auto outcome =
        program.wait(program.start({"a.csv", "b.csv", "c.csv"}), std::chrono::seconds(20));

    ASSERT_FALSE(outcome.timed_out) << "the run waited for the file manager";
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_EQ(outcome.err.find("helper complains"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out.find("helper complains"), std::string::npos) << outcome.out;
    for (const char* name : {"a.xlsx", "b.xlsx", "c.xlsx"}) {
        EXPECT_TRUE(fs::exists(work / name)) << name;
    }
    // The helpers were asked (the opening for each file at least); the test does not wait for them.
    EXPECT_NE(read_file(work / "started").find("xdg-open"), std::string::npos);
}

// In the default mode two inputs that end in one workbook silently replaced each other, and a
// file named by several spellings was converted once per spelling.
TEST(FaultTable, DefaultModeWarnsAboutASharedWorkbookAndConvertsAFileOnce) {
    test_support::ProgramCopy program;
    const fs::path work = program.work_dir();
    fs::create_directories(work / "jan");
    fs::create_directories(work / "feb");
    fs::create_directories(work / "out");
    write_file(work / "jan" / "report.csv", "x;y\n1;2\n");
    write_file(work / "feb" / "report.csv", "x;y\n3;4\n");
    write_file(work / "a.csv", "x;y\n5;6\n");

    const auto shared =
        program.run({"--no-open", "--output", "out", "jan/report.csv", "feb/report.csv"});
    EXPECT_EQ(shared.exit_code, 0) << shared.err;
    EXPECT_NE(shared.err.find("Warnung: Mehrere Eingaben ergeben dieselbe Arbeitsmappe"),
              std::string::npos)
        << shared.err;
    EXPECT_NE(shared.err.find("jan/report.csv, feb/report.csv -> out/report.xlsx"),
              std::string::npos)
        << shared.err;

    const auto once =
        program.run({"--no-open", "a.csv", "./a.csv", (work / "a.csv").string(), "jan/../a.csv"});
    EXPECT_EQ(once.exit_code, 0) << once.err;
    EXPECT_EQ(once.err, "");
    const auto messages = program.log_messages();
    const auto created = std::count_if(messages.begin(), messages.end(), [](const auto& m) {
        return m.starts_with("INFO - Excel-Datei erstellt: ") && m.ends_with("a.xlsx");
    });
    EXPECT_EQ(created, 1);
}

// An --output naming no folder (a typo, a file) sent the workbooks beside their inputs without a
// word, and a mistyped option (--merge-tab) vanished silently.
TEST(FaultTable, OutputThatIsNoFolderAndUnknownOptionsAreToldOnce) {
    const struct {
        std::vector<std::string> arguments;
        std::string warning;
    } cases[] = {
        {{"--no-open", "--output", "ausgabe-tippfehler", "a.csv", "b.csv"},
         "Warnung: Ausgabeordner ist kein vorhandener Ordner; die Arbeitsmappen kommen neben ihre "
         "Eingaben: ausgabe-tippfehler\n"},
        {{"--batch", "--no-open", "--output", "notes.txt", "a.csv", "b.csv"},
         "Warnung: Ausgabeordner ist kein vorhandener Ordner; die Arbeitsmappen kommen neben ihre "
         "Eingaben: notes.txt\n"},
        {{"--merge-tab", "--no-open", "a.csv", "b.csv", "--bogus\x1b[2J"},
         "Warnung: Unbekannte Optionen ignoriert: --merge-tab, --bogus<U+001B>[2J\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        test_support::ProgramCopy program;
        const fs::path work = program.work_dir();
        a_and_b(work);
        write_file(work / "notes.txt", "meine Notizen\n");

        const auto outcome = program.run(c.arguments);

        EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
        EXPECT_EQ(occurrences(outcome.err, c.warning), 1u) << outcome.err;
        EXPECT_TRUE(fs::exists(work / "a.xlsx"));
        EXPECT_TRUE(fs::exists(work / "b.xlsx"));
        EXPECT_EQ(read_file(work / "notes.txt"), "meine Notizen\n");
    }
}

}  // namespace
#endif
