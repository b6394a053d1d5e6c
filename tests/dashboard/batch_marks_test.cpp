// The batch list after a run: each finished file marked converted or not with its cause, in the
// window's language; the marks and the progress line go when the list is edited or a run starts.
#include <gtest/gtest.h>

#include "config/config.hpp"
#include "config/test_support.hpp"
#include "dashboard/batch_model.hpp"
#include "dashboard/window_model.hpp"
#include "scripted_interaction.hpp"
#include "styles/catalogue.hpp"

namespace dashboard_test {
namespace {

class BatchMarksTest : public ::testing::Test {
  protected:
    BatchMarksTest() : window(config::get_config(), interaction, catalogue) {}

    // a.csv converts, b.csv is not there, c.csv is stopped before it starts; the engine reports
    // the first two one by one (out of list order), c.csv only in its result.
    dashboard::BatchModel::Engine engine() {
        return [](const std::vector<std::string>& inputs, const config::ConversionSettings&,
                  const batch::FileFinishedCallback& finished, const std::stop_token&) {
            const std::string cause = "Datei nicht gefunden";
            const std::string none;
            finished({1, 3, inputs[1], false, cause});
            finished({2, 3, inputs[0], true, none});
            return batch::BatchResult{{inputs[1], false, cause, 0},
                                      {inputs[0], true, none, 1},
                                      {inputs[2], false, none, 0}};
        };
    }

    void run_to_end(dashboard::BatchModel& model) {
        model.run();
        ASSERT_TRUE(interaction.run_events_until([&] { return !model.running(); }));
    }

    test_support::IsolatedBase base;
    ScriptedInteraction interaction;
    std::vector<styles::StyleRecord> catalogue = styles::builtin_styles();
    dashboard::WindowModel window;
};

TEST_F(BatchMarksTest, EachFinishedFileIsMarkedWithItsCauseInTheWindowsLanguage) {
    dashboard::BatchModel model(window, engine());
    model.list().add_unique({"/in/a.csv", "/in/b.csv", "/in/c.csv"});
    EXPECT_EQ(model.mark_of("/in/a.csv"), std::nullopt);
    run_to_end(model);

    struct Case {
        const char* language;
        std::optional<dashboard::EntryMark> a, b, c;
        std::string box_tail;
    };
    const Case cases[] = {
        {"Deutsch", dashboard::EntryMark{true, "Konvertiert"},
         dashboard::EntryMark{false, "Nicht konvertiert: Datei nicht gefunden"}, std::nullopt,
         "Nicht konvertiert:\nb.csv: Datei nicht gefunden\nc.csv"},
        {"English", dashboard::EntryMark{true, "Converted"},
         dashboard::EntryMark{false, "Not converted: File not found"}, std::nullopt,
         "Not converted:\nb.csv: File not found\nc.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(window.change_language(c.language));
        EXPECT_EQ(model.mark_of("/in/a.csv"), c.a);
        EXPECT_EQ(model.mark_of("/in/b.csv"), c.b);
        EXPECT_EQ(model.mark_of("/in/c.csv"), c.c);
        interaction.boxes.clear();
        run_to_end(model);
        ASSERT_EQ(interaction.boxes.size(), 1u);
        const std::string& text = interaction.boxes[0].text;
        EXPECT_EQ(text.substr(text.size() - c.box_tail.size()), c.box_tail) << text;
    }
    // The log keeps the engine's German.
    const auto log = base.log_entries();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) {
                                return line.find("File not found") != std::string::npos;
                            }),
              0);
}

TEST_F(BatchMarksTest, EditingTheListOrANewRunClearsMarksAndTheProgressLine) {
    struct Case {
        const char* what;
        std::function<void(dashboard::BatchModel&)> edit;
    };
    const Case cases[] = {
        {"a file added", [](auto& model) { model.list().add_unique({"/in/d.csv"}); }},
        {"an entry removed", [](auto& model) { model.list().remove_at(2); }},
        {"the list cleared", [](auto& model) { model.clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dashboard::BatchModel model(window, engine());
        model.list().add_unique({"/in/a.csv", "/in/b.csv", "/in/c.csv"});
        run_to_end(model);
        ASSERT_NE(model.mark_of("/in/a.csv"), std::nullopt);
        ASSERT_FALSE(model.progress_line().empty());
        // Adding a file that is listed already changes nothing.
        model.list().add_unique({"/in/a.csv"});
        ASSERT_NE(model.mark_of("/in/a.csv"), std::nullopt);

        c.edit(model);
        EXPECT_EQ(model.mark_of("/in/a.csv"), std::nullopt);
        EXPECT_EQ(model.mark_of("/in/b.csv"), std::nullopt);
        EXPECT_EQ(model.progress_line(), "");
    }

    // A new run starts without the old marks: at its first report only the file reported has one.
    std::vector<bool> a_marked_at_start;
    dashboard::BatchModel model(window, engine());
    model.list().add_unique({"/in/a.csv", "/in/b.csv", "/in/c.csv"});
    run_to_end(model);
    model.on_changed([&] {
        if (model.running() && a_marked_at_start.empty()) {
            a_marked_at_start.push_back(model.mark_of("/in/a.csv").has_value());
        }
    });
    run_to_end(model);
    EXPECT_EQ(a_marked_at_start, std::vector<bool>{false});
    EXPECT_NE(model.mark_of("/in/a.csv"), std::nullopt);
}

}  // namespace
}  // namespace dashboard_test
