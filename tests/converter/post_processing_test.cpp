/*
 * Checks what happens once a workbook is written: showing it in the file manager, opening it, and
 * reporting errors. A recording desktop takes the place of the real one, so the tests compare the
 * list of calls and the log entries instead of starting programs.
 */
#include "converter/post_processing.hpp"

#include <gtest/gtest.h>

#include "config/test_support.hpp"
#include "converter/error_box.hpp"
#include "support/recording_desktop.hpp"

namespace {

namespace fs = std::filesystem;
using Call = test_support::RecordingDesktop::Call;
using Kind = test_support::RecordingDesktop::Kind;

// scoped_ refers to desktop_ and must stay declared after it: members are destroyed in reverse
// order, so the recorder outlives its registration.
class PostProcessingTest : public testing::Test {
  protected:
    test_support::IsolatedBase base_;
    test_support::RecordingDesktop desktop_;
    platform::ScopedDesktop scoped_{desktop_};
};

TEST_F(PostProcessingTest, RevealGetsTheNormalisedAbsolutePathOpenTheUnchangedOne) {
    const std::string relative = "exports/./sub/../a.xlsx";
    const std::string absolute = (fs::current_path() / "exports/a.xlsx").make_preferred().string();
    struct Case {
        const char* config;
        std::vector<Call> calls;
    };
    // An empty configuration reveals the file but does not open it. When both are on, revealing
    // comes first. The string "nein" is no boolean and turns revealing off instead of falling back
    // to the default.
    const Case cases[] = {
        {R"({})", {{Kind::Reveal, absolute, ""}}},
        {R"({"auto_open_explorer": true, "auto_open_file": true})",
         {{Kind::Reveal, absolute, ""}, {Kind::Open, relative, ""}}},
        {R"({"auto_open_explorer": false, "auto_open_file": true})", {{Kind::Open, relative, ""}}},
        {R"({"auto_open_explorer": false, "auto_open_file": false})", {}},
        {R"({"auto_open_explorer": "nein"})", {}},
    };
    for (const auto& c : cases) {
        // The recorder is shared by all cases, so calls of the previous one have to go first.
        desktop_.clear();
        converter::post_process_output(
            relative, config::conversion_settings(config::Settings::parse(c.config)));
        EXPECT_EQ(desktop_.calls(), c.calls) << c.config;
    }
    EXPECT_TRUE(base_.log_entries().empty());
}

TEST_F(PostProcessingTest, FailedOpeningIsLoggedAndSwallowed) {
    desktop_.fail_openings_with("Keine Anwendung zugeordnet");
    config::ConversionSettings settings;
    // Switched off so that opening is the only desktop call left to fail.
    settings.auto_open_explorer = false;
    settings.auto_open_file = true;
    converter::post_process_output("a.xlsx", settings);
    EXPECT_EQ(
        base_.log_entries(),
        std::vector<std::string>{"ERROR - Konnte Datei nicht öffnen: Keine Anwendung zugeordnet"});
}

TEST_F(PostProcessingTest, ErrorBoxIsLoggedThenShown) {
    converter::show_error("Fehler: Platte voll");
    converter::show_error("Etwas anderes", "Hinweis");
    // A log line is made of title, colon and message. The default title is "Fehler", hence the
    // doubled word in the first entry.
    EXPECT_EQ(base_.log_entries(), (std::vector<std::string>{"ERROR - Fehler: Fehler: Platte voll",
                                                             "ERROR - Hinweis: Etwas anderes"}));
    EXPECT_EQ(desktop_.calls(),
              (std::vector<Call>{{Kind::ErrorBox, "Fehler: Platte voll", "Fehler"},
                                 {Kind::ErrorBox, "Etwas anderes", "Hinweis"}}));
}

}  // namespace
