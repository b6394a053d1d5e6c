// The file a merge writes for the target the user named.
#include "batch/merge_target.hpp"

#include "merge_fixture.hpp"

namespace {

using namespace batch_test;

const std::string NOT_XLSX =
    "Excel öffnet die Arbeitsmappe nur mit der Endung .xlsx, sie wird trotzdem wie angegeben "
    "geschrieben: ";

TEST(MergeTargetFile, ANameWithoutExtensionBecomesAWorkbookAnotherExtensionIsKeptWithAWarning) {
    test_support::TempFolder folder;
    fs::create_directory(folder / "ordner");
    const std::string dir = (folder / "ordner").string();
    struct Case {
        std::string target;
        std::string path;
        bool warned;
    };
    const Case cases[] = {
        {"bericht", "bericht.xlsx", false},
        {"aus/bericht", "aus/bericht.xlsx", false},
        {"bericht.", "bericht.xlsx", false},
        {".bericht", ".bericht.xlsx", false},  // a leading dot begins no extension
        {"bericht.xlsx", "bericht.xlsx", false},
        {"BERICHT.XLSX", "BERICHT.XLSX", false},
        {"summary.csv", "summary.csv", true},
        {"report.xls", "report.xls", true},
        {"monat.2024.xlsm", "monat.2024.xlsm", true},
        {"bericht.2024", "bericht.2024", true},
        // Folders stay as named: the writer refuses them with its own message.
        {dir, dir, false},
        {"aus/", "aus/", false},
    };
    for (const auto& c : cases) {
        const batch::MergeTargetFile file = batch::merge_target_file(c.target);
        EXPECT_EQ(file.path, c.path) << c.target;
        EXPECT_EQ(file.warning, c.warned ? NOT_XLSX + c.target : "") << c.target;
    }
}

// The merges themselves complete the target and log the warning, so the dashboard's runs get
// what the command line gets.
TEST_F(BatchModuleTest, MergesWriteTheCompletedTargetAndWarnOfAnotherExtension) {
    const std::vector<std::string> inputs = {write_csv("a.csv", "x\n1\n").string(),
                                             write_csv("b.csv", "x\n2\n").string()};
    using Merge = std::optional<std::string> (*)(
        const std::vector<std::string>&, const std::string&, const config::Settings&,
        const batch::ProgressCallback&, const std::stop_token&);
    const std::pair<Merge, const char*> merges[] = {{&batch::merge_to_tabs, "tabs"},
                                                    {&batch::merge_append, "append"}};
    for (const auto& [merge, name] : merges) {
        const std::string bare = (files_ / (std::string(name) + "_ziel")).string();
        EXPECT_EQ(merge(inputs, bare, config::Settings::object(), {}, {}), bare + ".xlsx") << name;
        EXPECT_FALSE(fs::exists(bare)) << name;
        EXPECT_FALSE(sheet_names_of(bare + ".xlsx").empty()) << name;

        const std::string other = (files_ / (std::string(name) + "_summary.csv")).string();
        EXPECT_EQ(merge(inputs, other, config::Settings::object(), {}, {}), other) << name;
        EXPECT_FALSE(sheet_names_of_any_file(other).empty()) << name;
        EXPECT_TRUE(logged("WARNING - " + NOT_XLSX + other)) << name;
    }
}

}  // namespace
