// The program run as a whole: a copy of the built executable in a folder of its own, started
// from another working directory, without a display and with a throw-away HOME.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "support/program_copy.hpp"

namespace {

using namespace test_support;
namespace fs = std::filesystem;

// The program's folder name holds blanks and a non-ASCII letter, as an installation may.
class ProgramCopy : public test_support::ProgramCopy {
  public:
    ProgramCopy() : test_support::ProgramCopy("Orvanta Programm ü") {}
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
    EXPECT_EQ(folder_listing(program.app_dir()), std::vector<std::string>{PROGRAM_FILE});
    EXPECT_TRUE(fs::is_empty(program.work_dir()));
}

TEST(Process, WithoutPathsLogsTheDashboardAndCannotStart) {
    ProgramCopy program;
    for (const auto& arguments : {std::vector<std::string>{}, {"--batch", "--style", "green"}}) {
        const auto outcome = program.run(arguments);
        EXPECT_EQ(outcome.exit_code, 2);
#ifdef ORVANTA_WITH_GUI
        EXPECT_TRUE(outcome.err.starts_with("Orvanta: no display found")) << outcome.err;
#else
        EXPECT_TRUE(outcome.err.starts_with("Usage: orvanta")) << outcome.err;
#endif
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_EQ(program.log_messages(),
              (std::vector<std::string>{START_LINE, "INFO - Starte Dashboard...", START_LINE,
                                        "INFO - Starte Dashboard..."}));
    EXPECT_TRUE(fs::is_empty(program.work_dir()));
}

// The dashboard is a module beside the executable (on Windows the native window, built in); a
// start that cannot open it says why.
TEST(Process, WithADisplayButNoDashboardModuleSaysWhyAndCannotStart) {
    ProgramCopy program;
    program.environment = {"DISPLAY=:0"};
    const auto outcome = program.run({});
    EXPECT_EQ(outcome.exit_code, 2);
    EXPECT_TRUE(outcome.err.starts_with("Usage: orvanta")) << outcome.err;
#if defined(_WIN32)
    // The native window needs a desktop, which Wine has not without an X display.
    EXPECT_NE(outcome.err.find("the window could not be opened ("), std::string::npos)
        << outcome.err;
#elif defined(ORVANTA_WITH_GUI)
    EXPECT_NE(outcome.err.find("the dashboard could not be loaded ("), std::string::npos)
        << outcome.err;
#else
    EXPECT_NE(outcome.err.find("this build has no dashboard"), std::string::npos) << outcome.err;
#endif
    EXPECT_EQ(program.log_messages(),
              (std::vector<std::string>{START_LINE, "INFO - Starte Dashboard..."}));
}

// The program's files live beside the executable, never in the working directory.
TEST(Process, BatchRunKeepsItsFilesBesideTheExecutable) {
    ProgramCopy program;
    const auto outcome = program.run({"--batch", "--no-open", "missing-1.csv", "missing-2.csv"});

    EXPECT_NE(outcome.exit_code, 0) << "missing inputs are no success";
    EXPECT_NE(outcome.exit_code, -1) << outcome.err;
    EXPECT_EQ(folder_listing(program.app_dir()),
              (std::vector<std::string>{"Orvanta.log", "config.json", PROGRAM_FILE}));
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

// Windows shells hand "*.csv" over as typed; a Linux shell has expanded it already, so a star that
// still arrives there was quoted on purpose and names a file of that name.
TEST(Process, AStarIsExpandedOnlyWhereTheShellLeavesItToTheProgram) {
    ProgramCopy program;
    std::ofstream(program.work_dir() / "umsatz.csv") << "a;b\n1;2\n";

    const auto outcome = program.run({"--no-open", "*.csv"});

#ifdef _WIN32
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_TRUE(fs::exists(program.work_dir() / "umsatz.xlsx"));
#else
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(outcome.err, "Fehler: *.csv: Datei nicht gefunden\n");
    EXPECT_EQ(folder_listing(program.work_dir()), std::vector<std::string>{"umsatz.csv"});
#endif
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
    EXPECT_EQ(folder_listing(program.app_dir()), std::vector<std::string>{PROGRAM_FILE});
}

}  // namespace
