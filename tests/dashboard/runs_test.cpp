// The batch and merge views' rules without a toolkit: the file lists, the checks before a run in
// their order, runs on their own thread reporting through delivered events, stopping a run, and
// the boxes at the end (one box for a batch, whatever failed).
#include <gtest/gtest.h>

#include <atomic>

#include "config/config.hpp"
#include "config/test_support.hpp"
#include "dashboard/batch_model.hpp"
#include "dashboard/merge_model.hpp"
#include "dashboard/window_model.hpp"
#include "scripted_interaction.hpp"
#include "styles/catalogue.hpp"
#include "support/gate.hpp"
#include "support/recording_desktop.hpp"

namespace dashboard_test {
namespace {

namespace fs = std::filesystem;
using dashboard::BoxKind;

class RunsTest : public ::testing::Test {
  protected:
    RunsTest() : window(config::get_config(), interaction, catalogue) {}

    std::string write_csv(const std::string& name, const std::string& content = "a;b\n1;2\n") {
        const auto path = base / name;
        test_support::write_file(path, content);
        return path.string();
    }

    test_support::IsolatedBase base;
    ScriptedInteraction interaction;
    std::vector<styles::StyleRecord> catalogue = styles::builtin_styles();
    dashboard::WindowModel window;
};

TEST_F(RunsTest, ListTakesEachTextOnceAndRefusesNamesThatAreNoCsv) {
    dashboard::FileListModel list(window);
    interaction.answer_files({"/d/a.csv", "/d/notes.txt", "/d/B.CSV", "/d/a.csv", "", "/d/c.Csv"});
    list.add_files();
    EXPECT_EQ(list.entries(), (std::vector<std::string>{"/d/a.csv", "/d/B.CSV", "/d/c.Csv"}));
    ASSERT_EQ(interaction.boxes.size(), 1u);
    EXPECT_EQ(interaction.boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(interaction.boxes[0].text, "Übersprungen: notes.txt ist keine CSV-Datei.");
    EXPECT_EQ(interaction.filters[0],
              (std::vector<dashboard::FileFilter>{{"CSV Dateien", "*.csv"}}));

    // Another spelling of a listed file is another text; a cancelled picker adds nothing.
    EXPECT_EQ(list.add_unique({"/d/./a.csv", "/d/a.csv"}), 1u);
    interaction.answer_files({});
    list.add_files();
    EXPECT_EQ(list.entries().size(), 4u);

    list.remove_at(99);  // nothing selected
    list.remove_at(0);
    EXPECT_EQ(list.entries().front(), "/d/B.CSV");
    EXPECT_EQ(list.add_unique({"/d/a.csv"}), 1u);  // removed, so listable again
    list.clear();
    EXPECT_TRUE(list.entries().empty());
}

TEST_F(RunsTest, RemovingASelectionTakesEverySelectedEntryAndNoOther) {
    struct Case {
        const char* what;
        std::vector<std::size_t> selected;
        std::vector<std::string> left;
        std::size_t removed;
    };
    const Case cases[] = {
        {"nothing selected", {}, {"a", "b", "c", "d", "e"}, 0},
        {"one", {2}, {"a", "b", "d", "e"}, 1},
        {"a range", {1, 2, 3}, {"a", "e"}, 3},
        {"apart, in the order they were picked", {4, 0, 2}, {"b", "d"}, 3},
        {"all", {0, 1, 2, 3, 4}, {}, 5},
        {"the same twice and past the end", {3, 3, 9}, {"a", "b", "c", "e"}, 1},
    };
    for (const auto& c : cases) {
        dashboard::FileListModel list(window);
        int notified = 0;
        list.on_changed([&] { ++notified; });
        list.add_unique({"a", "b", "c", "d", "e"});
        notified = 0;
        EXPECT_EQ(list.remove(c.selected), c.removed) << c.what;
        EXPECT_EQ(list.entries(), c.left) << c.what;
        EXPECT_EQ(notified, c.removed > 0 ? 1 : 0) << c.what;
        // Removed texts can be listed again; the others are still known as listed.
        EXPECT_EQ(list.add_unique({"a", "b", "c", "d", "e"}), c.removed) << c.what;
    }
}

TEST_F(RunsTest, FolderGivesItsVisibleCsvFilesSorted) {
    fs::create_directories(base / "in" / "sub");
    for (const char* name : {"b.csv", "A.CSV", ".hidden.csv", "c.txt", "sub/d.csv"}) {
        test_support::write_file(base / "in" / name, "x\n");
    }
    dashboard::FileListModel list(window);
    interaction.answer((base / "in").string());
    list.add_folder();
    interaction.answer(std::nullopt);
    list.add_folder();
    EXPECT_EQ(list.entries(), (std::vector<std::string>{(base / "in" / "A.CSV").string(),
                                                        (base / "in" / "b.csv").string()}));
    EXPECT_TRUE(interaction.boxes.empty());
}

const std::string NO_CAUSE;

// The first `failing` files fail, each for a cause that names it ("Grund 0", ...).
batch::BatchResult results_of(const std::vector<std::string>& inputs, int failing) {
    batch::BatchResult results;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const bool succeeded = static_cast<int>(i) >= failing;
        results.push_back({inputs[i], succeeded, succeeded ? "" : "Grund " + std::to_string(i)});
    }
    return results;
}

TEST_F(RunsTest, BatchEndBoxListsAtMostTenFailedFilesAndCountsTheRest) {
    struct Case {
        int files;
        int failing;
        std::vector<std::string> expected_tail;  // the box's lines after the count line
    };
    const Case cases[] = {
        {4, 0, {}},
        {4, 1, {"", "Nicht konvertiert:", "f0.csv: Grund 0"}},
        {10,
         10,
         {"", "Nicht konvertiert:", "f0.csv: Grund 0", "f1.csv: Grund 1", "f2.csv: Grund 2",
          "f3.csv: Grund 3", "f4.csv: Grund 4", "f5.csv: Grund 5", "f6.csv: Grund 6",
          "f7.csv: Grund 7", "f8.csv: Grund 8", "f9.csv: Grund 9"}},
        {12,
         12,
         {"", "Nicht konvertiert:", "f0.csv: Grund 0", "f1.csv: Grund 1", "f2.csv: Grund 2",
          "f3.csv: Grund 3", "f4.csv: Grund 4", "f5.csv: Grund 5", "f6.csv: Grund 6",
          "f7.csv: Grund 7", "f8.csv: Grund 8", "f9.csv: Grund 9",
          "… und 2 weitere (siehe Orvanta.log)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.failing) + " of " + std::to_string(c.files));
        interaction.boxes.clear();
        dashboard::BatchModel model(
            window, [&](const std::vector<std::string>& inputs, const config::ConversionSettings&,
                        const batch::FileFinishedCallback&,
                        const std::stop_token&) { return results_of(inputs, c.failing); });
        std::vector<std::string> inputs;
        for (int i = 0; i < c.files; ++i) {
            inputs.push_back("/in/f" + std::to_string(i) + ".csv");
        }
        model.list().add_unique(inputs);
        model.run();
        ASSERT_TRUE(interaction.run_events_until([&] { return !model.running(); }));
        ASSERT_EQ(interaction.boxes.size(), 1u);
        EXPECT_EQ(interaction.boxes[0].kind, BoxKind::Information);
        EXPECT_EQ(interaction.boxes[0].title, "Fertig");
        const auto lines = test_support::split_lines(interaction.boxes[0].text + "\n");
        EXPECT_EQ(lines.front(), std::to_string(c.files - c.failing) + " von " +
                                     std::to_string(c.files) + " Dateien konvertiert.");
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.expected_tail);
    }
}

// A table longer than a sheet holds goes on over further sheets; the end box says which did,
// beside what failed.
TEST_F(RunsTest, EndBoxesNameTheTablesThatWentOnOverFurtherSheets) {
    const batch::BatchResult batch_results = {{"/in/kurz.csv", true, "", 1},
                                              {"/in/jahr.csv", true, "", 3},
                                              {"/in/kaputt.csv", false, "Datei nicht gefunden", 0}};
    dashboard::BatchModel batch_model(
        window, [&](const auto&, const auto&, const auto&, const auto&) { return batch_results; });
    batch_model.list().add_unique({"/in/kurz.csv", "/in/jahr.csv", "/in/kaputt.csv"});
    batch_model.run();
    ASSERT_TRUE(interaction.run_events_until([&] { return !batch_model.running(); }));
    ASSERT_EQ(interaction.boxes.size(), 1u);
    EXPECT_EQ(interaction.boxes[0].text,
              "2 von 3 Dateien konvertiert.\n\n"
              "Länger als ein Excel-Blatt, auf weiteren Blättern fortgesetzt:\njahr.csv: 3 Blätter"
              "\n\nNicht konvertiert:\nkaputt.csv: Datei nicht gefunden");

    struct Case {
        const char* language;  // the language menu's label
        std::vector<batch::SpreadTable> spread;
        std::string tail;  // after the merge's own text
    };
    const Case cases[] = {
        {"Deutsch", {}, ""},
        {"Deutsch",
         {{"/in/lang.csv", 2}, {"/in/länger.csv", 4}},
         "\n\nLänger als ein Excel-Blatt, auf weiteren Blättern fortgesetzt:\nlang.csv: 2 "
         "Blätter\nlänger.csv: 4 Blätter"},
        {"English",
         {{"Merged Data", 2}},
         "\n\nLonger than one Excel sheet, continued on further sheets:\nMerged Data: 2 sheets"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail);
        window.change_language(c.language);
        interaction.boxes.clear();
        const std::string target = (base / "all.xlsx").string();
        dashboard::MergeModel model(window, [&](bool, const auto&, const std::string& written,
                                                const auto&, const auto&, const auto&) {
            return std::optional<batch::MergedWorkbook>(batch::MergedWorkbook(written, c.spread));
        });
        model.list().add_unique({"/in/a.csv", "/in/b.csv"});
        model.set_target(target);
        model.run();
        ASSERT_TRUE(interaction.run_events_until([&] { return !model.running(); }));
        ASSERT_EQ(interaction.boxes.size(), 1u);
        EXPECT_EQ(interaction.boxes[0].text, window.tr("msg_merge_done", {target}) + c.tail);
    }
}

TEST_F(RunsTest, BatchReportsProgressNamingTheFileUnderWayAndStartsEachRunAtZero) {
    std::vector<std::pair<double, std::string>> seen;
    config::ConversionSettings given;
    dashboard::BatchModel model(
        window, [&](const std::vector<std::string>& inputs, const config::ConversionSettings& s,
                    const batch::FileFinishedCallback& finished, const std::stop_token&) {
            given = s;
            for (int i = 0; i < 3; ++i) {
                finished({i + 1, 3, inputs[static_cast<std::size_t>(i)], true, NO_CAUSE});
            }
            return results_of(inputs, 0);
        });
    model.on_changed([&] { seen.emplace_back(model.progress(), model.progress_line()); });
    model.list().add_unique({"/in/a.csv", "/in/b.csv", "/in/c.csv"});
    ASSERT_TRUE(window.change(&config::StoredSettings::design_id, "green_prem"));
    model.run();
    ASSERT_TRUE(interaction.run_events_until([&] { return !model.running(); }));
    const std::vector<std::pair<double, std::string>> expected = {
        {0.0, "0 von 3 Dateien – a.csv"},     {1.0 / 3, "1 von 3 Dateien – b.csv"},
        {2.0 / 3, "2 von 3 Dateien – c.csv"}, {1.0, "3 von 3 Dateien – c.csv"},
        {1.0, "3 von 3 Dateien – c.csv"},  // the run's end
    };
    EXPECT_EQ(seen, expected);
    // The window's settings, typed; a failed file shows no box of its own.
    EXPECT_EQ(given.design_id, "green_prem");
    EXPECT_FALSE(given.show_error_box);

    seen.clear();
    model.run();
    ASSERT_TRUE(interaction.run_events_until([&] { return !model.running(); }));
    EXPECT_EQ(seen.front().first, 0.0);
    model.clear();
    EXPECT_EQ(model.progress(), 0.0);
    EXPECT_TRUE(model.list().entries().empty());
}

TEST_F(RunsTest, BatchChecksBeforeItRuns) {
    std::atomic<int> runs = 0;
    dashboard::BatchModel model(window,
                                [&](const auto& inputs, const auto&, const auto&, const auto&) {
                                    ++runs;
                                    return results_of(inputs, 0);
                                });
    model.run();
    ASSERT_EQ(interaction.boxes.size(), 1u);
    EXPECT_EQ(interaction.boxes[0].kind, BoxKind::Warning);
    EXPECT_EQ(interaction.boxes[0].title, "Hinweis");
    EXPECT_EQ(interaction.boxes[0].text, "Bitte Dateien hinzufügen.");

    // Settings that cannot be saved: the run does not start.
    model.list().add_unique({"/in/a.csv"});
    fs::remove(base / "config.json");
    fs::create_directory(base / "config.json");
    model.run();
    EXPECT_FALSE(model.running());
    EXPECT_EQ(interaction.boxes.size(), 2u);
    EXPECT_EQ(runs, 0);
}

TEST_F(RunsTest, CancelStopsTheBatchAndKeepsTheList) {
    test_support::Gate started;
    dashboard::BatchModel model(
        window, [&](const std::vector<std::string>& inputs, const config::ConversionSettings&,
                    const batch::FileFinishedCallback& finished, const std::stop_token& stop) {
            finished({1, 3, inputs[0], true, NO_CAUSE});
            started.open();
            while (!stop.stop_requested()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return results_of({inputs[0]}, 0);
        });
    model.list().add_unique({"/in/a.csv", "/in/b.csv", "/in/c.csv"});
    model.run();
    ASSERT_TRUE(started.wait()) << "the batch never started";
    model.cancel();
    ASSERT_TRUE(interaction.run_events_until([&] { return !model.running(); }));
    ASSERT_EQ(interaction.boxes.size(), 1u);
    EXPECT_EQ(interaction.boxes[0].text, "Angehalten: 1 von 3 Dateien konvertiert.");
    EXPECT_EQ(model.list().entries().size(), 3u);
}

TEST_F(RunsTest, BatchOfRealFilesShowsOneBoxNamingTheFailedFile) {
    test_support::RecordingDesktop desktop;
    platform::ScopedDesktop installed(desktop);
    dashboard::BatchModel model(window);
    const std::string bad = write_csv("bad.csv", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11));
    model.list().add_unique({write_csv("good.csv"), bad});
    model.run();
    ASSERT_TRUE(interaction.run_events_until([&] { return !model.running(); }));
    ASSERT_EQ(interaction.boxes.size(), 1u);
    const std::string& text = interaction.boxes[0].text;
    EXPECT_TRUE(text.starts_with("1 von 2 Dateien konvertiert.\n\nNicht konvertiert:\nbad.csv"))
        << text;
    EXPECT_TRUE(fs::exists(base / "good.xlsx"));
    EXPECT_FALSE(fs::exists(base / "bad.xlsx"));
    for (const auto& call : desktop.calls()) {
        EXPECT_NE(call.kind, test_support::RecordingDesktop::Kind::ErrorBox) << call.text;
    }
    // The log still holds the file's failure.
    const auto log = base.log_entries();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
        return line.starts_with("ERROR - ") && line.find(bad) != std::string::npos;
    }));
}

TEST_F(RunsTest, MergeChecksInTheirOrder) {
    const std::string a = write_csv("a.csv");
    const std::string b = write_csv("b.csv");
    struct Case {
        std::vector<std::string> inputs;
        std::string target;
        BoxKind kind;
        std::string text;
    };
    const Case cases[] = {
        {{}, "", BoxKind::Warning, "Mindestens 2 Dateien auswählen."},
        {{a}, "out.xlsx", BoxKind::Warning, "Mindestens 2 Dateien auswählen."},
        {{a, b}, "", BoxKind::Warning, "Bitte ein Ziel angeben."},
    };
    int runs = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        interaction.boxes.clear();
        dashboard::MergeModel model(window, [&](auto&&...) {
            ++runs;
            return std::optional<std::string>();
        });
        model.list().add_unique(c.inputs);
        model.set_target(c.target);
        model.run();
        ASSERT_EQ(interaction.boxes.size(), 1u);
        EXPECT_EQ(interaction.boxes[0].kind, c.kind);
        EXPECT_EQ(interaction.boxes[0].title, "Hinweis");
        EXPECT_EQ(interaction.boxes[0].text, c.text);
        EXPECT_FALSE(model.running());
    }
    // A target that is one of the inputs would replace that CSV file.
    interaction.boxes.clear();
    dashboard::MergeModel model(window, [&](auto&&...) {
        ++runs;
        return std::optional<std::string>();
    });
    model.list().add_unique({a, b});
    model.set_target(b);
    model.run();
    ASSERT_EQ(interaction.boxes.size(), 1u);
    EXPECT_EQ(interaction.boxes[0].kind, BoxKind::Error);
    EXPECT_NE(interaction.boxes[0].text.find(b), std::string::npos);
    EXPECT_EQ(runs, 0);
}

TEST_F(RunsTest, MergeRunsWithTheModeAndTargetTakenAtItsStart) {
    bool given_append = false;
    std::string given_target;
    test_support::Gate release;
    std::vector<std::pair<bool, double>> seen;
    dashboard::MergeModel model(
        window, [&](bool append, const std::vector<std::string>&, const std::string& target,
                    const config::ConversionSettings&, const batch::ProgressCallback& progress,
                    const std::stop_token&) {
            given_append = append;
            given_target = target;
            EXPECT_TRUE(release.wait());
            progress(1, 2);
            progress(2, 2);
            return std::optional<std::string>(target);
        });
    model.on_changed([&] { seen.emplace_back(model.progress_visible(), model.progress()); });
    model.list().add_unique({"/in/a.csv", "/in/b.csv"});
    model.set_mode("append");
    model.set_target((base / "all.xlsx").string());
    seen.clear();
    model.run();
    EXPECT_TRUE(model.progress_visible());
    model.set_mode("tabs");
    model.set_target("elsewhere.xlsx");
    release.open();
    ASSERT_TRUE(interaction.run_events_until([&] { return !model.running(); }));
    EXPECT_TRUE(given_append);
    EXPECT_EQ(given_target, (base / "all.xlsx").string());
    ASSERT_EQ(interaction.boxes.size(), 1u);
    EXPECT_EQ(interaction.boxes[0].title, "Fertig");
    EXPECT_EQ(interaction.boxes[0].text,
              "Dateien erfolgreich zusammengeführt:\n" + (base / "all.xlsx").string());
    EXPECT_EQ(seen.front(), std::make_pair(true, 0.0));
    EXPECT_EQ(seen.back(), std::make_pair(false, 1.0));  // hidden again at the end
}

TEST_F(RunsTest, CancelledMergeSaysSoAndFailedMergeShowsNoResult) {
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "failed");
        interaction.boxes.clear();
        test_support::Gate started;
        dashboard::MergeModel model(window, [&](bool, const auto&, const auto&, const auto&,
                                                const auto&, const std::stop_token& stop) {
            started.open();
            while (cancel && !stop.stop_requested()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return std::optional<std::string>();
        });
        model.list().add_unique({"/in/a.csv", "/in/b.csv"});
        model.set_target("/out/all.xlsx");
        model.run();
        ASSERT_TRUE(started.wait()) << "the merge never started";
        if (cancel) {
            model.cancel();
        }
        ASSERT_TRUE(interaction.run_events_until([&] { return !model.running(); }));
        if (cancel) {
            ASSERT_EQ(interaction.boxes.size(), 1u);
            EXPECT_EQ(interaction.boxes[0].text, "Zusammenführen abgebrochen.");
        } else {
            EXPECT_TRUE(interaction.boxes.empty());
        }
        EXPECT_FALSE(model.progress_visible());
    }
}

TEST_F(RunsTest, SaveAsPickerOffersWorkbooksAndKeepsTheTargetWhenCancelled) {
    dashboard::MergeModel model(window);
    model.set_target("old.xlsx");
    interaction.answer(std::nullopt);
    model.browse_target();
    EXPECT_EQ(model.target(), "old.xlsx");
    interaction.answer("/out/new.xlsx");
    model.browse_target();
    EXPECT_EQ(model.target(), "/out/new.xlsx");
    EXPECT_EQ(interaction.filters[0], (std::vector<dashboard::FileFilter>{{"Excel", "*.xlsx"}}));
    EXPECT_EQ(interaction.suffixes[0], "xlsx");
}

}  // namespace
}  // namespace dashboard_test
