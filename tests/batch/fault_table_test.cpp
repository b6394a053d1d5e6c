// Runs that fail, through the whole program: each must say why on stderr, exit with 1, leave no
// temporary file and leave an older file at its target byte for byte as it was.
// Linux: pipes, file-size limits, an unprivileged user and kill -9 are what is tested here.
#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/program_copy.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

const std::string OLDER = "an older workbook, kept byte for byte";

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
        if (c.target != "ziel.csv") {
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
    std::string big = incompressible_csv();
    for (int i = 0; i < 4; ++i) {
        big += big.substr(4);
    }
    write_file(work / "gross.csv", big);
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
    bool writing = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!writing && std::chrono::steady_clock::now() < deadline) {
        for (const auto& file : temporary_files_under(work)) {
            writing |= file.extension() == ".part";
        }
        if (!writing) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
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

}  // namespace
#endif
