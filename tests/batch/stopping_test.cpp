// Stopping a batch or a merge: what has been finished stays, what was under way never appears,
// nothing temporary is left, and an older workbook at a stopped target is untouched.
#include <gtest/gtest.h>

#include <stop_token>

#include "batch/batch_conversion.hpp"
#include "batch/merge_append.hpp"
#include "batch/merge_tabs.hpp"
#include "merge_fixture.hpp"

namespace {

using namespace batch_test;

// Large enough that a conversion is still under way when the caller's stop arrives, even on a
// busy machine (the run looks at the stop every chunk and every few thousand rows).
std::string large_csv() {
    std::string text = "Name;Wert;Notiz\n";
    for (int row = 0; row < 300000; ++row) {
        text += "Zeile " + std::to_string(row) + ";" + std::to_string(row) + ";etwas Text\n";
    }
    return text;
}

TEST_F(BatchModuleTest, StoppedAfterKOfNLeavesExactlyKWorkbooksAndNoTemporaryFile) {
    const std::string large = large_csv();
    std::vector<std::string> inputs;
    std::vector<std::string> expected_listing;
    for (int i = 1; i <= 5; ++i) {
        const std::string name = "f" + std::to_string(i);
        inputs.push_back(write_csv(name + ".csv", i <= 2 ? "a;b\n1;2\n" : large).string());
        expected_listing.push_back(name + ".csv");
        if (i <= 2) {
            expected_listing.push_back(name + ".xlsx");
        }
    }
    std::sort(expected_listing.begin(), expected_listing.end());

    std::stop_source stop;
    const auto result = batch::convert_batch_reporting_files(
        inputs, config::Settings::object(),
        [&](const batch::FinishedFile& file) {
            if (file.completed == 2) {
                stop.request_stop();
            }
        },
        stop.get_token(), 1);

    ASSERT_EQ(result.size(), 5u);
    EXPECT_EQ(result[0], (batch::FileResult{inputs[0], true, "", 1}));
    EXPECT_EQ(result[1], (batch::FileResult{inputs[1], true, "", 1}));
    for (size_t i = 2; i < result.size(); ++i) {
        EXPECT_FALSE(result[i].succeeded) << result[i].input;
    }
    EXPECT_EQ(test_support::folder_listing(files_.path()), expected_listing);
    EXPECT_EQ(count_kind(Kind::ErrorBox), 0u) << "a stop is no failure to show";
    for (const auto& entry : base_.log_entries()) {
        EXPECT_EQ(entry.rfind("ERROR", 0), std::string::npos) << entry;
    }
}

struct MergeCase {
    const char* name;
    std::optional<std::string> (*merge)(const std::vector<std::string>&, const std::string&,
                                        const config::Settings&, const batch::ProgressCallback&,
                                        const std::stop_token&);
};

TEST_F(BatchModuleTest, StoppedMergeLeavesTheOlderTargetByteIdentical) {
    const MergeCase cases[] = {{"tabs", &batch::merge_to_tabs}, {"append", &batch::merge_append}};
    const std::string large = large_csv();
    const auto small = write_csv("klein.csv", "a;b\n1;2\n").string();
    const auto big = write_csv("gross.csv", large).string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = files_ / "ziel" / "merged.xlsx";
        fs::create_directories(target.parent_path());
        // A workbook begins with the ZIP signature; a merge refuses to replace anything else.
        const std::string older = std::string("PK\x03\x04", 4) + "older workbook";
        test_support::write_file(target, older);

        std::stop_source stop;
        const auto written = c.merge(
            {small, big, small}, target.string(), config::Settings::object(),
            [&](int completed, int) {
                if (completed == 1) {
                    stop.request_stop();
                }
            },
            stop.get_token());

        EXPECT_EQ(written, std::nullopt);
        EXPECT_EQ(test_support::read_file(target), older);
        EXPECT_EQ(test_support::folder_listing(target.parent_path()),
                  std::vector<std::string>{"merged.xlsx"});
        EXPECT_EQ(count_kind(Kind::ErrorBox), 0u);
    }
}

}  // namespace
