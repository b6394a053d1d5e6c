// The preview reads beside the window: the sample table stands in while a file is read, only the
// newest choice is shown, a failure found there is logged like any other, and the window's end
// stops (or waits for) a read under way without anything arriving afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

#include "dashboard_fixture.hpp"
#include "support/held_preview_reader.hpp"

namespace dashboard_test {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using test_support::HeldPreviewReader;

const Rows& sample() {
    return dashboard::sample_preview().cells;
}

class PreviewReadingTest : public DashboardModelTest {
  protected:
    dashboard::Dashboard& open_held(bool heeds_stop, const std::string& config_json) {
        held = std::make_unique<HeldPreviewReader>(heeds_stop);
        preview_reader = held->reader();
        return open(config_json);
    }
    // A held read may still be waiting: let it go before the model waits for it.
    void close_model() {
        if (held) {
            held->let_all_go();
        }
        model.reset();
    }
    void TearDown() override { close_model(); }

    void commit(const std::string& path) {
        model->single.set_file_path(path);
        model->single.commit_file_path();
    }
    // Lets read `number` go and runs what it delivered, as the window's next turn would; by then
    // `delivered` events have come since `since` (a read asked to stop may have ended before).
    void let_go_and_deliver(std::size_t number, std::size_t since, std::size_t delivered) {
        held->let_go(number);
        ASSERT_TRUE(interaction.wait_for_deliveries(since + delivered));
        interaction.run_pending_events();
    }
    std::size_t preview_failures_logged() const {
        const auto log = base.log_entries();
        return std::count_if(log.begin(), log.end(), [](const std::string& line) {
            return line.rfind("ERROR - Vorschau-Fehler: ", 0) == 0;
        });
    }

    std::unique_ptr<HeldPreviewReader> held;
};

TEST_F(PreviewReadingTest, AFileBeingReadShowsTheSampleNotTheRowsBeforeIt) {
    auto& single = open_held(true, "").single;
    const std::string first = write_csv("first.csv", "a;b\n1;2\n");
    commit(first);
    held->let_go(1);
    wait_for_preview();
    ASSERT_EQ(single.preview_cells(), (Rows{{"a", "b"}, {"1", "2"}}));

    int built = 0;
    single.on_preview_built([&] { ++built; });
    commit(write_csv("second.csv", "Betrag\n12,5\n"));
    // At once, before the read has even begun: the sample, painted in full and typed nowhere.
    EXPECT_TRUE(single.reading_preview());
    EXPECT_EQ(single.preview_cells(), sample());
    EXPECT_EQ(single.preview_values(), dashboard::sample_preview().values);
    EXPECT_EQ(single.preview_paint().size(), sample().size());
    EXPECT_EQ(built, 1);

    held->let_go(2);
    wait_for_preview();
    EXPECT_EQ(single.preview_cells(), (Rows{{"Betrag"}, {"12,5"}}));
    EXPECT_EQ(single.preview_values(), (std::vector<std::vector<bool>>{{false}, {true}}));
    EXPECT_EQ(built, 2);
}

TEST_F(PreviewReadingTest, TheNewestChoiceWinsAndAnOlderReadIsNeverShown) {
    struct Case {
        const char* name;
        std::function<void(dashboard::Dashboard&)> newer;  // while the first read is held
        bool reads_again;
        Rows shown;  // once every read has ended
    };
    const std::string first = write_csv("first.csv", "a,b;c\n1,2;3\n");
    const std::string second = write_csv("second.csv", "x;y\n7;8\n");
    const std::string notes = write_csv("notes.txt", "n;m\n1;2\n");
    const Rows first_rows = {{"a,b", "c"}, {"1,2", "3"}};
    const Case cases[] = {
        {"a second file named",
         [&](dashboard::Dashboard& d) {
             d.single.set_file_path(second);
             d.single.commit_file_path();
         },
         true, Rows{{"x", "y"}, {"7", "8"}}},
        {"a second file dropped", [&](dashboard::Dashboard& d) { d.receive_drop({second}); }, true,
         Rows{{"x", "y"}, {"7", "8"}}},
        {"the delimiter changed",
         [](dashboard::Dashboard& d) {
             d.settings.choose_override(&config::StoredSettings::delimiter_override, "Komma (,)");
         },
         true, Rows{{"a", "b;c"}, {"1", "2;3"}}},
        {"value detection switched off",
         [](dashboard::Dashboard& d) { d.settings.set_value_detection(false); }, true, first_rows},
        {"the language changed",
         [](dashboard::Dashboard& d) { d.window.change_language("English"); }, true, first_rows},
        {"the entry cleared", [](dashboard::Dashboard& d) { d.single.clear_file(); }, false,
         sample()},
        {"a path that is no CSV file committed",
         [&](dashboard::Dashboard& d) {
             d.single.set_file_path(notes);
             d.single.commit_file_path();
         },
         false, sample()},
    };
    for (const bool heeds_stop : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (heeds_stop ? ", read heeds stop" : ", read stuck"));
            auto& dashboard = open_held(
                heeds_stop, R"json({"language": "de", "delimiter_override": "Semikolon (;)"})json");
            std::vector<Rows> painted;
            dashboard.single.on_preview_built(
                [&] { painted.push_back(dashboard.single.preview_cells()); });
            const std::size_t since = interaction.delivered();
            commit(first);
            ASSERT_TRUE(held->wait_for_reads(1));
            c.newer(dashboard);
            EXPECT_EQ(dashboard.single.preview_cells(), sample());
            EXPECT_EQ(dashboard.single.reading_preview(), c.reads_again);

            // The older read ends first: what it read is dropped.
            let_go_and_deliver(1, since, 1);
            EXPECT_EQ(dashboard.single.preview_cells(), sample());
            EXPECT_EQ(dashboard.single.reading_preview(), c.reads_again);

            held->let_all_go();
            wait_for_preview();
            EXPECT_EQ(dashboard.single.preview_cells(), c.shown);
            for (const auto& rows : painted) {
                EXPECT_TRUE(rows == sample() || rows == c.shown);
            }
            // Each read took the settings as they were when it started.
            const auto calls = held->calls();
            ASSERT_EQ(calls.size(), c.reads_again ? 2u : 1u);
            EXPECT_EQ(calls[0].path, first);
            EXPECT_EQ(calls[0].delimiter, ';');
            close_model();
        }
    }
}

TEST_F(PreviewReadingTest, AFailureInTheBackgroundIsLoggedOnlyForTheNewestRead) {
    const std::string broken = write_csv("broken.csv", "a;b\n\xff\xfe;1\n");
    const std::string good = write_csv("good.csv", "k;v\n1;2\n");
    const std::string gone = write_csv("gone.csv", "k;v\n1;2\n");
    const Rows good_rows = {{"k", "v"}, {"1", "2"}};
    struct Case {
        const char* name;
        std::vector<std::string> committed;  // one after another, each read held
        Rows shown;
        bool logged;
    };
    const Case cases[] = {
        {"a file the chosen encoding cannot read", {broken}, sample(), true},
        {"a failing read overtaken by a readable file", {broken, good}, good_rows, false},
        {"a readable file overtaken by a failing read", {good, broken}, sample(), true},
        {"a file removed before its read began", {gone}, sample(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& single = open_held(false, R"({"encoding_override": "UTF-8"})").single;
        const std::size_t logged_before = preview_failures_logged();
        const std::size_t since = interaction.delivered();
        for (std::size_t i = 0; i < c.committed.size(); ++i) {
            commit(c.committed[i]);
            ASSERT_TRUE(held->wait_for_reads(i + 1));
        }
        std::filesystem::remove(gone);
        for (std::size_t i = 1; i <= c.committed.size(); ++i) {
            let_go_and_deliver(i, since, i);
        }
        EXPECT_FALSE(single.reading_preview());
        EXPECT_EQ(single.preview_cells(), c.shown);
        EXPECT_EQ(preview_failures_logged() - logged_before, c.logged ? 1u : 0u);
        EXPECT_TRUE(interaction.boxes.empty());
        close_model();
        test_support::write_file(gone, "k;v\n1;2\n");
    }
    const auto log = base.log_entries();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "ERROR - Vorschau-Fehler: Datei nicht als UTF-8 lesbar (Kodierung "
                        "eingestellt): Zeile 2, Byte 0xFF"),
              log.end());
}

TEST_F(PreviewReadingTest, TheWindowsEndDuringAReadLeavesNothingToArrive) {
    struct Case {
        const char* name;
        bool heeds_stop;
        bool destroyed;  // the model goes at once, instead of being stopped first
    };
    const Case cases[] = {
        {"a read that heeds the stop, window's end", true, false},
        {"a read that heeds the stop, model destroyed", true, true},
        {"a stuck read is waited for, window's end", false, false},
        {"a stuck read is waited for, model destroyed", false, true},
    };
    const std::string file = write_csv("slow.csv", "a;b\n1;2\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& dashboard = open_held(c.heeds_stop, "");
        commit(file);
        ASSERT_TRUE(held->wait_for_reads(1));
        // A stuck read ends by itself some time after the window has begun to wait for it.
        std::jthread share_answers;
        if (!c.heeds_stop) {
            share_answers = std::jthread([this] {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                held->let_all_go();
            });
        }
        if (c.destroyed) {
            model.reset();
        } else {
            dashboard.stop_runs_and_wait();
            EXPECT_FALSE(dashboard.single.reading_preview());
            interaction.run_pending_events();
            EXPECT_EQ(dashboard.single.preview_cells(), sample());
            // Nothing is read any more, also when the entry commits its text as it goes.
            commit(file);
            EXPECT_FALSE(dashboard.single.reading_preview());
            EXPECT_EQ(dashboard.single.preview_cells(), sample());
            model.reset();
        }
        // What the read delivered before its thread was joined finds the model gone.
        interaction.run_pending_events();
        EXPECT_EQ(held->calls().size(), 1u);
        EXPECT_EQ(preview_failures_logged(), 0u);
    }
}

}  // namespace
}  // namespace dashboard_test
