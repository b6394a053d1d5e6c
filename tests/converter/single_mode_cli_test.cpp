// The command line's single mode, run as a whole program without a display.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/program_copy.hpp"
#include "support/workbook_readback.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::write_file;

bool contains(const std::vector<std::string>& entries, const std::string& entry) {
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

TEST(SingleMode, ConvertsEachPathInOrderAndReportsAnyFailure) {
    test_support::ProgramCopy program;
    const auto work = program.work_dir();
    write_file(work / "eins.csv", "a;b\n1;x\n");
    write_file(work / "zwei.csv", "c,d\n2,y\n");
    write_file(work / "notiz.txt", "a;b\n");

    auto outcome = program.run(
        {"--no-open", "--style", "darkblue", "eins.csv", "notiz.txt", "fehlt.csv", "zwei.csv"});
    EXPECT_EQ(outcome.exit_code, 1);

    const auto entries = program.log_entries();
    const std::vector<std::string> expected_in_order = {
        "INFO - Excel-Datei erstellt: " + (work / "eins.xlsx").string(),
        "WARNING - Keine CSV-Datei: notiz.txt",
        "ERROR - Datei nicht gefunden: fehlt.csv",
        "INFO - Excel-Datei erstellt: " + (work / "zwei.xlsx").string(),
    };
    auto position = entries.begin();
    for (const auto& expected : expected_in_order) {
        position = std::find(position, entries.end(), expected);
        ASSERT_NE(position, entries.end()) << expected;
    }
    for (const char* name : {"eins.xlsx", "zwei.xlsx"}) {
        auto book = test_support::read_with_openpyxl(work / name);
        EXPECT_EQ(book["sheets"][0]["tables"][0]["style"], "TableStyleDark2") << name;
    }
}

TEST(SingleMode, AllSucceededWithoutDisplayExitsZeroAndOpensNothing) {
    test_support::ProgramCopy program;
    write_file(program.work_dir() / "a.csv", "x;y\n1;2\n");
    // Revealing is on by default; without a display it must neither block nor fail the run.
    auto outcome = program.run({"a.csv"});
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_TRUE(fs::exists(program.work_dir() / "a.xlsx"));
    EXPECT_TRUE(fs::exists(program.app_dir() / "config.json"));
}

// The person at the terminal gets one line per failed file naming it and the real cause, once;
// the log keeps its exact entries (the box line of the failure road included).
TEST(SingleMode, EachFailedFileGetsOneStderrLineWithItsCause) {
    test_support::ProgramCopy program;
    const auto work = program.work_dir();
    fs::create_directory(work / "ordner.csv");
    write_file(work / "notiz.txt", "a;b\n");
    write_file(work / "gut.csv", "a;b\n1;2\n");
    auto outcome = program.run({"--no-open", "ordner.csv", "notiz.txt", "fehlt.csv", "gut.csv"});
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(outcome.err,
              "Fehler: ordner.csv: Der Pfad ist ein Ordner, keine Datei. Eine CSV-Datei angeben.\n"
              "Warnung: Keine CSV-Datei: notiz.txt\n"
              "Fehler: fehlt.csv: Datei nicht gefunden\n");
    const std::string box =
        "Fehler: Fehler: Encoding-Erkennung fehlgeschlagen \u2013 keine lesbare Kodierung "
        "gefunden.";
    EXPECT_TRUE(contains(program.log_entries(), "ERROR - " + box));
    EXPECT_FALSE(fs::exists(work / "ordner.xlsx"));
    EXPECT_TRUE(fs::exists(work / "gut.xlsx"));
}

}  // namespace
