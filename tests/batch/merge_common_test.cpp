// What both merges share: the empty list, bad targets and the copy of the settings.
#include "batch/merge_append.hpp"
#include "batch/merge_tabs.hpp"
#include "merge_fixture.hpp"

namespace {

using namespace batch_test;

using Merge = std::optional<std::string> (*)(const std::vector<std::string>&, const std::string&,
                                             const config::Settings&,
                                             const batch::ProgressCallback&,
                                             const std::stop_token&);

struct MergeKind {
    const char* name;
    Merge merge;
    const char* failure_title;
};

const MergeKind MERGES[] = {
    {"tabs", &batch::merge_to_tabs, "Fehler bei Merge-Tabs"},
    {"append", &batch::merge_append, "Fehler bei Merge-Append"},
};

TEST_F(BatchModuleTest, EmptyListOpensWritesAndLogsNothing) {
    for (const auto& kind : MERGES) {
        ProgressRecord progress;
        const auto target = (files_ / "leer.xlsx").string();
        EXPECT_EQ(kind.merge({}, target, config::Settings::object(), progress.callback(), {}),
                  std::nullopt)
            << kind.name;
        EXPECT_TRUE(progress.calls.empty()) << kind.name;
    }
    EXPECT_TRUE(fs::is_empty(files_.path()));
    EXPECT_TRUE(base_.log_entries().empty());
    EXPECT_TRUE(desktop_.calls().empty());
}

TEST_F(BatchModuleTest, TargetInAMissingFolderOrATargetThatIsAFolderTakesTheFailureRoad) {
    const std::vector<std::string> inputs = {write_csv("in/a.csv", "x\n1\n").string(),
                                             write_csv("in/b.csv", "x\n2\n").string()};
    fs::create_directory(files_ / "ordner.xlsx");
    const std::string targets[] = {(files_ / "fehlt" / "m.xlsx").string(),
                                   (files_ / "ordner.xlsx").string()};
    for (const auto& kind : MERGES) {
        for (const auto& target : targets) {
            desktop_.clear();
            EXPECT_EQ(kind.merge(inputs, target, config::Settings::object(), {}, {}), std::nullopt)
                << kind.name << " " << target;
            const auto calls = desktop_.calls();
            ASSERT_EQ(calls.size(), 1u) << kind.name << " " << target;
            EXPECT_EQ(calls[0].kind, Kind::ErrorBox);
            EXPECT_TRUE(calls[0].text.starts_with(std::string(kind.failure_title) + ": "))
                << calls[0].text;
        }
    }
    EXPECT_FALSE(fs::exists(files_ / "fehlt"));
    EXPECT_TRUE(fs::is_directory(files_ / "ordner.xlsx"));
    EXPECT_TRUE(fs::is_empty(files_ / "ordner.xlsx"));
    EXPECT_EQ(test_support::folder_listing(files_.path()),
              (std::vector<std::string>{"in", "ordner.xlsx"}));
}

// `--merge-append t.csv ./t.csv "$PWD/t.csv"` stacked the same rows three times without a word.
// The order is the user's, so each is taken; one warning per file says so.
TEST_F(BatchModuleTest, AFileNamedSeveralTimesIsTakenEachTimeWithOneWarning) {
    const std::string once = write_csv("t.csv", "x\n1\n").string();
    const std::string other = write_csv("u.csv", "x\n2\n").string();
    fs::create_directory(files_ / "sub");
    std::error_code no_links;
    fs::create_symlink(files_ / "t.csv", files_ / "verweis.csv", no_links);
    std::vector<std::string> inputs = {once, other, (files_ / "sub" / ".." / "t.csv").string()};
    if (!no_links)
        inputs.push_back((files_ / "verweis.csv").string());
    const std::string times = std::to_string(inputs.size() - 1);
    const std::string warning = "WARNING - Dieselbe Datei ist " + times +
                                "-mal angegeben und wird " + times +
                                "-mal zusammengeführt: " + once;
    for (const auto& kind : MERGES) {
        const auto target = (files_ / (std::string(kind.name) + ".xlsx")).string();
        const size_t before = base_.log_entries().size();
        ASSERT_EQ(kind.merge(inputs, target,
                             config::Settings::parse(R"({"auto_open_explorer": false})"), {}, {}),
                  target)
            << kind.name;
        const auto entries = base_.log_entries();
        const std::vector<std::string> added(entries.begin() + static_cast<long>(before),
                                             entries.end());
        EXPECT_EQ(std::count(added.begin(), added.end(), warning), 1) << kind.name;
        EXPECT_EQ(std::count_if(added.begin(), added.end(),
                                [](const std::string& entry) {
                                    return entry.find("Dieselbe Datei") != std::string::npos;
                                }),
                  1)
            << kind.name << ": u.csv is named once";
        const auto sheets = sheets_of(target);
        size_t rows = 0;
        for (const auto& sheet : sheets)
            rows += values_of(sheet).size() - 1;
        EXPECT_EQ(rows, inputs.size()) << kind.name << ": every naming is taken";
    }
}

// A target left empty (a crashed editor, `touch`) holds nothing to protect: the merge replaces it,
// while a file with content that is no workbook is refused.
TEST_F(BatchModuleTest, AnEmptyFileAtTheTargetIsReplaced) {
    const std::vector<std::string> inputs = {write_csv("a.csv", "x\n1\n").string(),
                                             write_csv("b.csv", "x\n2\n").string()};
    for (const auto& kind : MERGES) {
        const auto target = files_ / (std::string(kind.name) + ".xlsx");
        test_support::write_file(target, "");
        ASSERT_EQ(kind.merge(inputs, target.string(),
                             config::Settings::parse(R"({"auto_open_explorer": false})"), {}, {}),
                  target.string())
            << kind.name;
        EXPECT_FALSE(sheet_names_of(target).empty()) << kind.name;
    }
    EXPECT_TRUE(desktop_.calls().empty());
}

// The dashboard changes its settings while a merge runs; the merge keeps the ones it started with.
// The progress callback runs between two inputs, so a change made there stands for such a write.
TEST_F(BatchModuleTest, SettingsChangedDuringTheMergeDoNotReachIt) {
    const std::vector<std::string> inputs = {write_csv("a.csv", "x\n1\n").string(),
                                             write_csv("b.csv", "x\n2\n").string()};
    for (const auto& kind : MERGES) {
        config::Settings config =
            config::Settings::parse(R"({"design_id": "darkblue", "auto_open_explorer": false})");
        const auto target = (files_ / (std::string(kind.name) + ".xlsx")).string();
        const batch::ProgressCallback change_settings = [&config](int, int) {
            config["design_id"] = "none";
            config["auto_open_explorer"] = true;
        };

        ASSERT_EQ(kind.merge(inputs, target, config, change_settings, {}), target) << kind.name;

        for (const auto& sheet : sheets_of(target)) {
            ASSERT_EQ(sheet["tables"].size(), 1u) << kind.name;
            EXPECT_EQ(sheet["tables"][0]["style"], "TableStyleDark2") << kind.name;
        }
    }
    EXPECT_TRUE(desktop_.calls().empty()) << "revealing stayed off";
}

}  // namespace
