// A batch's stops placed exactly, through its stages, between a workbook being written and its
// close: what was not at its path when the stop came never appears, every input still gets its
// entry, and the batch ends. A batch that waits forever fails here at a time limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sstream>
#include <stop_token>
#include <thread>

#include "batch/batch_conversion.hpp"
#include "merge_fixture.hpp"
#include "support/time_limit.hpp"

namespace {

using namespace batch_test;
using namespace std::chrono_literals;

// Long enough for a slow machine under the sanitizers; a deadlocked batch never ends at all.
constexpr auto BATCH_TIME_LIMIT = 120s;

// The batch's entries in list order of `inputs` ("name:1" converted, "name:0" not; "name:-"
// missing), then what is in `folder`, one name per line.
std::string report_of(const batch::BatchResult& result, const std::vector<std::string>& inputs,
                      const fs::path& folder) {
    std::ostringstream report;
    for (const auto& input : inputs) {
        const auto entry =
            std::find_if(result.begin(), result.end(),
                         [&](const batch::FileResult& r) { return r.input == input; });
        report << fs::path(input).parent_path().filename().string() << "/"
               << fs::path(input).filename().string() << ":"
               << (entry == result.end() ? "-"
                   : entry->succeeded    ? "1"
                                         : "0")
               << "\n";
    }
    report << "entries " << result.size() << "\n";
    for (const auto& name : test_support::folder_listing(folder))
        report << name << "\n";
    return report.str();
}

class StopOrderTest : public BatchModuleTest {
  protected:
    // Three inputs that write out/data.xlsx (an older one is there) and one that writes
    // out/other.xlsx.
    void SetUp() override {
        for (const char* name : {"d1/data.csv", "d2/data.csv", "d3/data.csv", "d1/other.csv"})
            inputs_.push_back(write_csv(name, "Name;Wert\nEins;1\n").string());
        fs::create_directory(files_ / "out");
        test_support::write_file(files_ / "out" / "data.xlsx", "older workbook");
        config_["output_directory"] = (files_ / "out").string();
    }

    bool nothing_went_wrong() const {
        for (const auto& entry : base_.log_entries()) {
            if (entry.rfind("ERROR", 0) == 0)
                return false;
        }
        return count_kind(Kind::ErrorBox) == 0;
    }

    std::vector<std::string> inputs_;
    config::Settings config_ = config::Settings::object();
};

// A stop while a chain of inputs sharing one workbook is under way skips the chain's other
// inputs: each still reports, or the batch would wait for them forever.
TEST_F(StopOrderTest, StopSkipsTheRestOfEveryChainAndTheBatchEnds) {
    struct Case {
        const char* label;
        bool stopped_before;  // the stop comes before the batch starts
        std::string stop_at;  // else when this input's workbook is written
    };
    const std::vector<Case> cases = {
        {"stopped before the batch", true, ""},
        {"stopped once the first of a chain is written", false, inputs_[0]},
    };
    const std::string expected =
        "d1/data.csv:0\nd2/data.csv:0\nd3/data.csv:0\nd1/other.csv:0\nentries 4\ndata.xlsx\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto run = test_support::run_in_time(BATCH_TIME_LIMIT, [&] {
            std::stop_source stop;
            if (c.stopped_before)
                stop.request_stop();
            batch::BatchStages stages;
            stages.written = [&](const std::string& input) {
                if (input == c.stop_at)
                    stop.request_stop();
            };
            // One worker: the chain of data.xlsx runs first, other.csv after it.
            const auto result = batch::convert_batch_reporting_files(inputs_, config_, {},
                                                                     stop.get_token(), 1, stages);
            return report_of(result, inputs_, files_ / "out") +
                   (nothing_went_wrong() ? "" : "an error was reported\n");
        });
        ASSERT_TRUE(run.finished) << run.output;
        EXPECT_EQ(run.output, expected);
        EXPECT_EQ(test_support::read_file(files_ / "out" / "data.xlsx"), "older workbook");
    }
}

// Workbooks written but not yet closed when the stop comes are never closed: none appears, not
// even for inputs whose workbooks were complete, and the older workbook stays.
TEST_F(StopOrderTest, StopBetweenWrittenAndClosedLeavesNoWorkbook) {
    const auto run = test_support::run_in_time(BATCH_TIME_LIMIT, [&] {
        std::stop_source stop;
        std::vector<std::string> closing;
        batch::BatchStages stages;
        stages.closing = [&](const std::vector<std::string>& inputs) {
            closing.insert(closing.end(), inputs.begin(), inputs.end());
            stop.request_stop();
        };
        const auto result =
            batch::convert_batch_reporting_files(inputs_, config_, {}, stop.get_token(), 0, stages);
        return report_of(result, inputs_, files_ / "out") +
               (closing.empty() ? "no close was announced\n" : "") +
               (nothing_went_wrong() ? "" : "an error was reported\n");
    });
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.output,
              "d1/data.csv:0\nd2/data.csv:0\nd3/data.csv:0\nd1/other.csv:0\nentries 4\n"
              "data.xlsx\n");
    EXPECT_EQ(test_support::read_file(files_ / "out" / "data.xlsx"), "older workbook");
}

// Each written workbook holds a place among the few that may wait for their close; a place
// that is not given back after the close soon leaves every worker waiting for one.
TEST_F(BatchModuleTest, ManySmallFilesEndWithoutRunningOutOfPlacesForWrittenWorkbooks) {
    constexpr int FILE_COUNT = 70;
    std::vector<std::string> inputs;
    std::string expected;
    for (int i = 0; i < FILE_COUNT; ++i) {
        const std::string name = "f" + std::to_string(100 + i);
        inputs.push_back(
            write_csv("in/" + name + ".csv", "a;b\n" + std::to_string(i) + ";x\n").string());
        expected += "in/" + name + ".csv:1\n";
    }
    expected += "entries " + std::to_string(FILE_COUNT) + "\n";
    for (int i = 0; i < FILE_COUNT; ++i) {
        const std::string name = "f" + std::to_string(100 + i);
        expected += name + ".csv\n" + name + ".xlsx\n";
    }
    const auto run = test_support::run_in_time(BATCH_TIME_LIMIT, [&] {
        const auto result = batch::convert_batch(inputs, config::Settings::object());
        return report_of(result, inputs, files_ / "in");
    });
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.output, expected);
}

// A report that fails (a terminal line that cannot be written) ends the batch with its failure,
// also while every place for a written workbook is taken and workers wait for one: none of them
// is left waiting, or the batch never returns.
TEST_F(BatchModuleTest, FailingReportEndsTheBatchWhileWorkersWaitForPlaces) {
    constexpr int FILE_COUNT = 80;
    std::vector<std::string> inputs;
    for (int i = 0; i < FILE_COUNT; ++i)
        inputs.push_back(write_csv("in/f" + std::to_string(i) + ".csv", "a\n1\n").string());
    const auto run = test_support::run_in_time(BATCH_TIME_LIMIT, [&] {
        std::atomic<int> written = 0;
        std::atomic<int> first_closed = 0;
        batch::BatchStages stages;
        stages.written = [&](const std::string&) { ++written; };
        stages.closing = [&](const std::vector<std::string>& closing) {
            if (first_closed == 0)
                first_closed = static_cast<int>(closing.size());
        };
        const auto report = [&](const batch::FinishedFile&) {
            // Every place taken and one more workbook written: a worker waits for a place.
            const int waiting = std::min(FILE_COUNT, first_closed + 64 + 1);
            while (written < waiting)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            throw std::runtime_error("Terminal weg");
        };
        try {
            batch::convert_batch_reporting_files(inputs, config::Settings::object(), report, {}, 0,
                                                 stages);
        } catch (const std::runtime_error& failure) {
            return std::string(failure.what());
        }
        return std::string("returned");
    });
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.output, "Terminal weg");
}

}  // namespace
