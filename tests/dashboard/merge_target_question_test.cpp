// The merge target as typed or picked: a name without an extension becomes NAME.xlsx in the
// entry, and a file that exists is replaced only after the user said yes (the save dialog asks
// by itself).
#include <gtest/gtest.h>

#include "config/config.hpp"
#include "config/test_support.hpp"
#include "dashboard/merge_model.hpp"
#include "dashboard/window_model.hpp"
#include "scripted_interaction.hpp"
#include "styles/catalogue.hpp"

namespace dashboard_test {
namespace {

namespace fs = std::filesystem;

TEST(MergeTargetQuestion, TypedTargetsAreCompletedAndAnExistingFileIsReplacedOnlyAfterYes) {
    struct Case {
        const char* what;
        const char* language;       // the language menu's label
        std::string typed;          // under the test's folder; empty: picked in the save dialog
        std::string picked;         // the save dialog's answer
        std::vector<bool> replies;  // the answers to the questions asked, in order
        std::string written;        // the target the merge got; empty: no merge ran
        std::string question;       // the question's text, empty: none asked
    };
    const Case cases[] = {
        {"typed without an extension", "Deutsch", "Gesamt_Q1", "", {}, "Gesamt_Q1.xlsx", ""},
        {"typed with a trailing dot", "Deutsch", "Gesamt.", "", {}, "Gesamt.xlsx", ""},
        {"typed, exists, yes",
         "Deutsch",
         "alt.xlsx",
         "",
         {true},
         "alt.xlsx",
         "Die Datei gibt es schon:\n{}\n\nSoll sie ersetzt werden?"},
        {"typed, exists, no",
         "Deutsch",
         "alt.xlsx",
         "",
         {false},
         "",
         "Die Datei gibt es schon:\n{}\n\nSoll sie ersetzt werden?"},
        {"typed without extension, NAME.xlsx exists",
         "English",
         "alt",
         "",
         {false},
         "",
         "The file exists already:\n{}\n\nDo you want to replace it?"},
        {"picked in the save dialog, which asked", "Deutsch", "", "alt.xlsx", {}, "alt.xlsx", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::IsolatedBase base;
        ScriptedInteraction interaction;
        const auto catalogue = styles::builtin_styles();
        dashboard::WindowModel window(config::get_config(), interaction, catalogue);
        ASSERT_TRUE(window.change_language(c.language));
        const fs::path existing = base.dir() / "alt.xlsx";
        test_support::write_file(existing, "PK\x03\x04 an older workbook");
        std::vector<std::string> merged;
        dashboard::MergeModel model(window, [&](bool, const auto&, const std::string& target,
                                                const auto&, const auto&, const auto&) {
            merged.push_back(target);
            return std::optional<batch::MergedWorkbook>(batch::MergedWorkbook(target, {}));
        });
        model.list().add_unique({"/in/a.csv", "/in/b.csv"});
        if (c.typed.empty()) {
            interaction.answer((base.dir() / c.picked).string());
            model.browse_target();
        } else {
            model.set_target((base.dir() / c.typed).string());
        }
        for (bool reply : c.replies) {
            interaction.reply(reply);
        }
        model.run();
        ASSERT_TRUE(interaction.run_events_until([&] { return !model.running(); }));

        if (c.written.empty()) {
            EXPECT_TRUE(merged.empty());
        } else {
            const std::string written = (base.dir() / c.written).string();
            EXPECT_EQ(merged, std::vector<std::string>{written});
            EXPECT_EQ(model.target(), written) << "the entry shows the file written";
        }
        if (c.question.empty()) {
            EXPECT_TRUE(interaction.questions.empty());
        } else {
            ASSERT_EQ(interaction.questions.size(), 1u);
            EXPECT_EQ(interaction.questions[0].text,
                      config::fill_placeholders(c.question, {existing.string()}));
            EXPECT_EQ(interaction.questions[0].yes, window.tr("btn_yes"));
            EXPECT_EQ(interaction.questions[0].no, window.tr("btn_no"));
        }
        // "No" leaves the file and starts nothing: no box, no merge.
        if (c.written.empty()) {
            EXPECT_TRUE(interaction.boxes.empty());
            EXPECT_EQ(test_support::read_file(existing), "PK\x03\x04 an older workbook");
        }
    }
}

}  // namespace
}  // namespace dashboard_test
