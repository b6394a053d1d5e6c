#include "batch/batch_conversion.hpp"

#include <algorithm>
#include <map>
#include <mutex>
#include <string_view>

#include "batch/conversion_chains.hpp"
#include "merge_fixture.hpp"

namespace {

using namespace batch_test;
using test_support::write_file;

std::map<std::string, bool> as_map(const batch::BatchResult& result) {
    std::map<std::string, bool> map;
    for (const auto& file : result) {
        map[file.input] = file.succeeded;
    }
    return map;
}

TEST_F(BatchModuleTest, MixedInputsConvertAsSingleConversionsWouldAndOpenNothing) {
    const auto good_a = write_csv("a.csv", "Name;Wert\nEins;1\nZwei;2\n").string();
    const auto good_b = write_csv("b.csv", "x,y\n3,drei\n").string();
    write_file(files_ / "notes.txt", "x,y\n1,2\n");
    fs::create_directory(files_ / "ordner.csv");
    const std::string missing = (files_ / "missing.csv").string();
    const std::string text_file = (files_ / "notes.txt").string();
    const std::string folder = (files_ / "ordner.csv").string();

    config::Settings config = config::Settings::parse(
        R"({"design_id": "darkblue", "auto_open_explorer": true, "auto_open_file": true})");
    const config::Settings config_before = config;
    ProgressRecord progress;

    const auto result = batch::convert_batch({good_a, missing, text_file, good_b, folder, good_a},
                                             config, progress.callback());

    EXPECT_EQ(result.size(), 5u) << "the repeated input is converted once";
    EXPECT_EQ(as_map(result), (std::map<std::string, bool>{{good_a, true},
                                                           {good_b, true},
                                                           {missing, false},
                                                           {text_file, false},
                                                           {folder, false}}));
    EXPECT_EQ(progress.calls,
              (std::vector<std::pair<int, int>>{{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
    EXPECT_TRUE(progress.all_on_caller_thread);
    EXPECT_EQ(config, config_before);

    // Only the folder fails from the read onwards, so it alone gets an error box; nothing is
    // revealed or opened although the caller's settings ask for both.
    EXPECT_EQ(desktop_kinds(), std::vector<Kind>{Kind::ErrorBox});
    EXPECT_TRUE(logged("ERROR - Datei nicht gefunden: " + missing));
    EXPECT_TRUE(logged("WARNING - Keine CSV-Datei: " + text_file));
    const auto entries = base_.log_entries();
    const std::string created_a = "INFO - Excel-Datei erstellt: " + (files_ / "a.xlsx").string();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), created_a), 1);

    const auto sheets = sheets_of(files_ / "a.xlsx");
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]["name"], "Daten-Export");
    EXPECT_EQ(values_of(sheets[0]), (std::vector<std::vector<std::string>>{
                                        {"Name", "Wert"}, {"Eins", "1"}, {"Zwei", "2"}}));
    EXPECT_EQ(sheets[0]["tables"][0]["style"], "TableStyleDark2");
    EXPECT_EQ(values_of(sheets_of(files_ / "b.xlsx")[0]),
              (std::vector<std::vector<std::string>>{{"x", "y"}, {"3", "drei"}}));
}

TEST_F(BatchModuleTest, ProgressCountsUpOnTheCallingThreadWhateverFinishesFirst) {
    std::vector<std::string> inputs;
    for (int i = 0; i < 8; ++i) {
        // Sizes differ a lot so that files finish out of list order.
        std::string content = "n;text\n";
        for (int row = 0; row < (i % 2 == 0 ? 4000 : 3); ++row) {
            content += std::to_string(row) + ";Zeile\n";
        }
        inputs.push_back(write_csv("f" + std::to_string(i) + ".csv", content).string());
    }
    ProgressRecord progress;
    const auto result =
        batch::convert_batch(inputs, config::Settings::object(), progress.callback());

    std::vector<std::pair<int, int>> expected;
    for (int i = 1; i <= 8; ++i) {
        expected.emplace_back(i, 8);
    }
    EXPECT_EQ(progress.calls, expected);
    EXPECT_TRUE(progress.all_on_caller_thread);
    EXPECT_EQ(as_map(result).size(), 8u);
    for (const auto& file : result) {
        EXPECT_TRUE(file.succeeded) << file.input;
    }
}

TEST_F(BatchModuleTest, EmptyListReturnsNothingAndNeverReports) {
    ProgressRecord progress;
    EXPECT_TRUE(batch::convert_batch({}, config::Settings::object(), progress.callback()).empty());
    EXPECT_TRUE(progress.calls.empty());
    EXPECT_TRUE(desktop_.calls().empty());
    EXPECT_TRUE(base_.log_entries().empty());
}

// Both inputs write out/data.xlsx. The first is large and the second tiny, so run side by side the
// first would finish last and leave its content; in list order the second one's content stays.
TEST_F(BatchModuleTest, InputsSharingAnOutputPathRunInListOrder) {
    fs::create_directory(files_ / "out");
    std::string large = "Quelle;n\n";
    for (int row = 0; row < 40000; ++row) {
        large += "erste;" + std::to_string(row) + "\n";
    }
    const auto first = write_csv("d1/data.csv", large).string();
    const auto second = write_csv("d2/data.csv", "Quelle;n\nzweite;1\n").string();
    const auto other = write_csv("d1/other.csv", "Quelle;n\nandere;1\n").string();
    config::Settings config = config::Settings::object();
    config["output_directory"] = (files_ / "out").string();

    const auto result = batch::convert_batch({first, second, other}, config);

    EXPECT_EQ(as_map(result),
              (std::map<std::string, bool>{{first, true}, {second, true}, {other, true}}));
    EXPECT_EQ(values_of(sheets_of(files_ / "out" / "data.xlsx")[0]),
              (std::vector<std::vector<std::string>>{{"Quelle", "n"}, {"zweite", "1"}}));
    EXPECT_TRUE(fs::exists(files_ / "out" / "other.xlsx"));
    EXPECT_EQ(test_support::folder_listing(files_ / "out"),
              (std::vector<std::string>{"data.xlsx", "other.xlsx"}))
        << "no temporary file left behind";
}

// Symbolic links and names that differ only in letter case: Linux only.
#ifndef _WIN32
TEST_F(BatchModuleTest, ChainsGroupInputsByTheirWorkbookPath) {
    for (const char* name :
         {"d1/data.csv", "d2/data.csv", "d1/other.csv", "d1/data.CSV", "d1/fresh.csv"}) {
        write_csv(name, "a\n1\n");
    }
    fs::create_directory(files_ / "out");
    fs::create_directory_symlink(files_ / "d1", files_ / "link");
    // Workbooks already there as links: one to d1's workbook, one to a workbook never written
    // (the rename then replaces the link itself).
    for (const char* name : {"d3/data.csv", "d4/data.csv"}) {
        write_csv(name, "a\n1\n");
    }
    test_support::write_file(files_ / "d1" / "data.xlsx", "older workbook");
    fs::create_symlink(files_ / "d1" / "data.xlsx", files_ / "d3" / "data.xlsx");
    fs::create_symlink(files_ / "d1" / "never.xlsx", files_ / "d4" / "data.xlsx");
    const auto p = [this](const char* relative) { return (files_ / relative).string(); };
    const std::string out = p("out");

    struct Case {
        const char* label;
        std::string output_directory;
        std::vector<std::string> inputs;
        std::vector<std::vector<std::string>> chains;
    };
    const std::vector<Case> cases = {
        {"beside their inputs",
         "",
         {p("d1/data.csv"), p("d2/data.csv"), p("d1/other.csv")},
         {{p("d1/data.csv")}, {p("d2/data.csv")}, {p("d1/other.csv")}}},
        {"one output folder",
         out,
         {p("d1/data.csv"), p("d2/data.csv"), p("d1/other.csv"), p("d1/data.csv")},
         {{p("d1/data.csv"), p("d2/data.csv")}, {p("d1/other.csv")}}},
        {"an output folder that does not exist means beside the inputs",
         p("nowhere"),
         {p("d1/data.csv"), p("d2/data.csv")},
         {{p("d1/data.csv")}, {p("d2/data.csv")}}},
        // One file under three spellings is converted once; another file (the other case of the
        // extension) writing the same workbook follows it.
        {"spellings of one folder and another extension's case",
         "",
         {p("d1/data.csv"), p("d2/../d1/./data.csv"), p("link/data.csv"), p("d1/data.CSV")},
         {{p("d1/data.csv"), p("d1/data.CSV")}}},
        {"a workbook not yet written, reached through a linked folder",
         "",
         {p("d1/fresh.csv"), p("link/fresh.csv"), p("d2/../link/fresh.csv")},
         {{p("d1/fresh.csv")}}},  // one file by three spellings: converted once
        {"a workbook linked to another's place, and a link to nothing",
         "",
         {p("d1/data.csv"), p("d3/data.csv"), p("d4/data.csv")},
         {{p("d1/data.csv"), p("d3/data.csv")}, {p("d4/data.csv")}}},
        {"a missing input and a text file still get their own place",
         out,
         {p("d1/missing.csv"), p("notes.txt"), p("d2/missing.csv")},
         {{p("d1/missing.csv"), p("d2/missing.csv")}, {p("notes.txt")}}},
    };
    for (const auto& c : cases) {
        config::Settings config = config::Settings::object();
        config["output_directory"] = c.output_directory;
        EXPECT_EQ(batch::plan_conversion_chains(c.inputs, config::conversion_settings(config)),
                  c.chains)
            << c.label;
    }
}
#endif

// A front end lists which files failed and why: each failed file's result carries the cause the
// terminal's line about it gives, a converted one none.
TEST_F(BatchModuleTest, FailedFilesCarryTheCauseTheTerminalLineGives) {
    const auto good = write_csv("gut.csv", "a;b\n1;2\n").string();
    write_file(files_ / "notiz.txt", "x;y\n");
    fs::create_directory(files_ / "ordner.csv");
    const std::string missing = (files_ / "fehlt.csv").string();
    const std::string text_file = (files_ / "notiz.txt").string();
    const std::string folder = (files_ / "ordner.csv").string();
    std::mutex mutex;
    std::vector<std::string> terminal_lines;
    config::set_log_mirror([&](config::Notice notice, std::string_view message) {
        std::lock_guard lock(mutex);
        if (notice == config::Notice::Failure)
            terminal_lines.emplace_back(message);
    });

    std::map<std::string, std::string> causes;
    for (const auto& file :
         batch::convert_batch({good, missing, text_file, folder}, config::Settings::object())) {
        causes[file.input] = file.cause;
    }
    config::set_log_mirror({});

    EXPECT_EQ(causes, (std::map<std::string, std::string>{
                          {good, ""},
                          {missing, "Datei nicht gefunden"},
                          {text_file, "Keine CSV-Datei"},
                          {folder, "Der Pfad ist ein Ordner, keine Datei. Eine CSV-Datei angeben."},
                      }));
    std::sort(terminal_lines.begin(), terminal_lines.end());
    EXPECT_EQ(terminal_lines, (std::vector<std::string>{missing + ": Datei nicht gefunden",
                                                        folder + ": " + causes[folder]}));
}

// Inputs that all write one workbook are named together in one warning, whatever their number;
// inputs with workbooks of their own get none. Inputs refused a moment later (no CSV file, no
// file) were named too, although they write nothing.
TEST_F(BatchModuleTest, InputsSharingAWorkbookAreNamedInOneWarning) {
    fs::create_directory(files_ / "out");
    std::vector<std::string> three;
    for (const char* name : {"d1/data.csv", "d2/data.csv", "d3/data.csv"})
        three.push_back(write_csv(name, "a\n1\n").string());
    const auto two_a = write_csv("d1/pair.csv", "a\n1\n").string();
    const auto two_b = write_csv("d2/pair.csv", "a\n1\n").string();
    const auto alone = write_csv("d1/alone.csv", "a\n1\n").string();
    const auto refused = {
        write_csv("d2/data.txt", "a\n1\n").string(), write_csv("d2/data.tsv", "a\n1\n").string(),
        write_csv("d2/alone.txt", "a\n1\n").string(), (files_ / "d3" / "pair.csv").string(),
        (files_ / "d4" / "alone.csv").string()};
    config::Settings config = config::Settings::object();
    config["output_directory"] = (files_ / "out").string();
    const std::string prefix =
        "WARNING - Mehrere Eingaben ergeben dieselbe Arbeitsmappe; sie werden nacheinander "
        "konvertiert und jede ersetzt die vorige: ";

    std::vector<std::string> inputs = {three[0], two_a, alone, three[1], two_b, three[2], alone};
    inputs.insert(inputs.begin() + 2, refused.begin(), refused.end());
    batch::convert_batch(inputs, config);

    std::vector<std::string> warnings;
    for (const auto& entry : base_.log_entries()) {
        if (entry.rfind("WARNING - Mehrere", 0) == 0)
            warnings.push_back(entry);
    }
    EXPECT_EQ(warnings,
              (std::vector<std::string>{prefix + three[0] + ", " + three[1] + ", " + three[2] +
                                            " -> " + (files_ / "out" / "data.xlsx").string(),
                                        prefix + two_a + ", " + two_b + " -> " +
                                            (files_ / "out" / "pair.xlsx").string()}));
}

// Root reads any file, so the check runs in a child that has dropped its privileges.
TEST_F(BatchModuleTest, UnreadableInputFailsAloneAndTheOthersAreConverted) {
    const auto locked = write_csv("locked.csv", "a;b\n1;2\n").string();
    const auto good = write_csv("good.csv", "a;b\n3;4\n").string();
    fs::permissions(locked, fs::perms::none);
    fs::permissions(files_.path(), fs::perms::all);

    const auto outcome = test_support::run_with_enforced_permissions([&] {
        const auto result =
            as_map(batch::convert_batch({locked, good}, config::Settings::object()));
        return result == std::map<std::string, bool>{{locked, false}, {good, true}} &&
               desktop_kinds() == std::vector<Kind>{Kind::ErrorBox} &&
               fs::exists(files_ / "good.xlsx") && !fs::exists(files_ / "locked.xlsx");
    });
    if (!outcome.has_value()) {
        GTEST_SKIP() << "cannot drop privileges here";
    }
    EXPECT_TRUE(*outcome);
}

}  // namespace
