// The batch view's run when its files finish in another order than listed, as the worker pool
// lets them: the progress line never names a file already done, each list entry is marked as its
// file finishes, and the marks and the end box name every file by its own result, whatever the
// order.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "config/config.hpp"
#include "config/paths.hpp"
#include "config/test_support.hpp"
#include "dashboard/batch_model.hpp"
#include "dashboard/window_model.hpp"
#include "scripted_interaction.hpp"
#include "styles/catalogue.hpp"

namespace dashboard_test::run_order {
namespace {

// The listed files; the second and fourth fail, the third takes three sheets.
const std::vector<std::string> LISTED = {"/in/a.csv", "/in/b.csv", "/in/c.csv", "/in/d.csv",
                                         "/in/e.csv"};

batch::FileResult result_of(std::size_t index) {
    const bool failed = index == 1 || index == 3;
    return {LISTED[index], !failed, failed ? "Grund " + std::to_string(index) : "",
            failed       ? 0u
            : index == 2 ? 3u
                         : 1u};
}

// A permutation from a fixed seed, the same with every standard library (std::shuffle's
// algorithm is the library's own).
std::vector<std::size_t> shuffled(std::size_t count, unsigned seed) {
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    std::mt19937 random(seed);
    for (std::size_t i = count - 1; i > 0; --i)
        std::swap(order[i], order[random() % (i + 1)]);
    return order;
}

class RunOrderTest : public ::testing::Test {
  protected:
    RunOrderTest() : window(config::get_config(), interaction, catalogue) {}

    test_support::IsolatedBase base;
    ScriptedInteraction interaction;
    std::vector<styles::StyleRecord> catalogue = styles::builtin_styles();
    dashboard::WindowModel window;
};

TEST_F(RunOrderTest, ProgressNamesAFileNotYetDoneAndMarksAndEndBoxEveryFileByItsOwnResult) {
    struct Case {
        const char* what;
        std::vector<std::size_t> order;  // the listed files' indices in the order they finish
    };
    const Case cases[] = {
        {"list order", {0, 1, 2, 3, 4}},
        {"reversed", {4, 3, 2, 1, 0}},
        {"shuffled", shuffled(LISTED.size(), 20240229)},
        {"the first file last", {1, 2, 3, 4, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        interaction.boxes.clear();
        dashboard::BatchModel model(
            window, [&](const std::vector<std::string>& inputs, const config::ConversionSettings&,
                        const batch::FileFinishedCallback& finished, const std::stop_token&) {
                // Results come back in the order the files finished, as the pool gives them.
                batch::BatchResult results;
                for (const std::size_t index : c.order) {
                    results.push_back(result_of(index));
                    const auto& file = results.back();
                    finished({static_cast<int>(results.size()), static_cast<int>(inputs.size()),
                              file.input, file.succeeded, file.cause});
                }
                return results;
            });
        std::vector<std::string> lines;
        // At each progress line, the listed files that carry a mark.
        std::vector<std::set<std::size_t>> marked;
        model.on_changed([&] {
            if (!lines.empty() && lines.back() == model.progress_line())
                return;
            lines.push_back(model.progress_line());
            marked.emplace_back();
            for (std::size_t i = 0; i < LISTED.size(); ++i) {
                if (model.mark_of(LISTED[i]))
                    marked.back().insert(i);
            }
        });
        model.list().add_unique(LISTED);
        model.run();
        ASSERT_TRUE(interaction.run_events_until([&] { return !model.running(); }));

        // After each file: the first listed file not yet done, or the last one done at the end.
        std::vector<std::string> expected = {"0 von 5 Dateien – a.csv"};
        std::set<std::size_t> done;
        for (std::size_t k = 0; k < c.order.size(); ++k) {
            done.insert(c.order[k]);
            std::size_t named = c.order[k];
            for (std::size_t i = 0; i < LISTED.size(); ++i) {
                if (!done.contains(i)) {
                    named = i;
                    break;
                }
            }
            expected.push_back(std::to_string(k + 1) + " von 5 Dateien – " +
                               config::file_name_utf8(LISTED[named]));
        }
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(model.progress(), 1.0);
        // Each file is marked as it finishes, by its own result.
        std::vector<std::set<std::size_t>> expected_marked = {{}};
        for (const std::size_t index : c.order) {
            expected_marked.push_back(expected_marked.back());
            expected_marked.back().insert(index);
        }
        EXPECT_EQ(marked, expected_marked);
        for (std::size_t i = 0; i < LISTED.size(); ++i) {
            const batch::FileResult own = result_of(i);
            EXPECT_EQ(model.mark_of(LISTED[i]),
                      (dashboard::EntryMark{
                          own.succeeded,
                          own.succeeded ? "Konvertiert" : "Nicht konvertiert: " + own.cause}))
                << LISTED[i];
        }

        ASSERT_EQ(interaction.boxes.size(), 1u);
        const auto box = test_support::split_lines(interaction.boxes[0].text);
        ASSERT_GE(box.size(), 1u);
        EXPECT_EQ(box[0], "3 von 5 Dateien konvertiert.");
        const std::multiset<std::string> named(box.begin() + 1, box.end());
        EXPECT_EQ(
            named,
            (std::multiset<std::string>{
                "", "", "Länger als ein Excel-Blatt, auf weiteren Blättern fortgesetzt:",
                "c.csv: 3 Blätter", "Nicht konvertiert:", "b.csv: Grund 1", "d.csv: Grund 3"}));
    }
}

// With the reversed order spelled out: every line names the first file, which finishes last.
TEST_F(RunOrderTest, ReversedOrderKeepsNamingTheFirstFileUntilItIsDone) {
    dashboard::BatchModel model(window, [&](const std::vector<std::string>& inputs,
                                            const config::ConversionSettings&,
                                            const batch::FileFinishedCallback& finished,
                                            const std::stop_token&) {
        batch::BatchResult results;
        for (std::size_t i = inputs.size(); i-- > 0;) {
            results.push_back({inputs[i], true, "", 1});
            finished({static_cast<int>(results.size()), 3, inputs[i], true, results.back().cause});
        }
        return results;
    });
    std::vector<std::pair<double, std::string>> seen;
    model.on_changed([&] { seen.emplace_back(model.progress(), model.progress_line()); });
    model.list().add_unique({"/in/a.csv", "/in/b.csv", "/in/c.csv"});
    model.run();
    ASSERT_TRUE(interaction.run_events_until([&] { return !model.running(); }));
    const std::vector<std::pair<double, std::string>> expected = {
        {0.0, "0 von 3 Dateien – a.csv"},     {1.0 / 3, "1 von 3 Dateien – a.csv"},
        {2.0 / 3, "2 von 3 Dateien – a.csv"}, {1.0, "3 von 3 Dateien – a.csv"},
        {1.0, "3 von 3 Dateien – a.csv"},  // the run's end
    };
    EXPECT_EQ(seen, expected);
    ASSERT_EQ(interaction.boxes.size(), 1u);
    EXPECT_EQ(interaction.boxes[0].text, "3 von 3 Dateien konvertiert.");
}

}  // namespace
}  // namespace dashboard_test::run_order
