// The settings view's rules: each change saved at once (and put back when the save fails), the
// override menus, the output folder, the integration switches against a recording shell, and
// files dropped onto views that take none.
#include <gtest/gtest.h>

#include "dashboard_fixture.hpp"

namespace dashboard_test {
namespace {

using config::StoredSettings;
using dashboard::IntegrationKind;

TEST_F(DashboardModelTest, EverySwitchSavesItsNewState) {
    struct Case {
        config::SwitchSetting field;
        const char* key;
    };
    const Case cases[] = {
        {&StoredSettings::auto_open_explorer, "auto_open_explorer"},
        {&StoredSettings::auto_open_file, "auto_open_file"},
        {&StoredSettings::header_cleaning, "header_cleaning"},
        {&StoredSettings::freeze_top_row, "freeze_top_row"},
        {&StoredSettings::filtering, "filtering"},
        {&StoredSettings::detect_values, "detect_values"},
    };
    auto& dashboard = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const bool flipped = !(dashboard.window.settings().*c.field);
        dashboard.settings.set_switch(c.field, flipped);
        EXPECT_EQ(dashboard.window.settings().*c.field, flipped);
        EXPECT_EQ(saved()[c.key], flipped);
    }
    EXPECT_TRUE(interaction.boxes.empty());
}

TEST_F(DashboardModelTest, IntegrationSwitchSavesFirstThenRunsItsOperation) {
    auto& settings = open().settings;
    settings.set_integration(IntegrationKind::Context, true);
    settings.set_integration(IntegrationKind::Desktop, true);
    settings.set_integration(IntegrationKind::StartMenu, true);
    settings.set_integration(IntegrationKind::Desktop, false);
    ASSERT_EQ(shell.calls.size(), 4u);
    const std::pair<const char*, bool> expected[] = {
        {"context", true}, {"desktop", true}, {"startmenu", true}, {"desktop", false}};
    for (size_t i = 0; i < shell.calls.size(); ++i) {
        EXPECT_EQ(shell.calls[i].kind, expected[i].first);
        EXPECT_EQ(shell.calls[i].enable, expected[i].second);
    }
    // config.json held the new state before the desktop was touched.
    EXPECT_EQ(nlohmann::json::parse(shell.calls[1].saved_config)["integ_desktop"], true);
    EXPECT_EQ(nlohmann::json::parse(shell.calls[3].saved_config)["integ_desktop"], false);
}

TEST_F(DashboardModelTest, FailedIntegrationIsShownAndTheSwitchShowsWhatIsReallyThere) {
    struct Case {
        IntegrationKind kind;
        bool asked;
        integration::Outcome outcome;
        const char* key;
        bool shown;
    };
    const Case cases[] = {
        {IntegrationKind::Desktop,
         true,
         {false, false, "/home/u/Desktop: Permission denied"},
         "integ_desktop",
         false},
        // Switching off fails with the entry still there: the switch stays on.
        {IntegrationKind::Context,
         false,
         {false, true, "x: Device or resource busy"},
         "integ_context",
         true},
    };
    auto& dashboard = open(R"({"integ_context": true})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        interaction.boxes.clear();
        shell.answer_with(c.outcome);
        dashboard.settings.set_integration(c.kind, c.asked);
        ASSERT_EQ(interaction.boxes.size(), 1u);
        EXPECT_EQ(interaction.boxes[0].kind, dashboard::BoxKind::Error);
        EXPECT_EQ(interaction.boxes[0].title, "Fehler");
        EXPECT_EQ(interaction.boxes[0].text, integration::failure_text(c.outcome.error));
        EXPECT_EQ(saved()[c.key], c.shown);
    }
    EXPECT_FALSE(dashboard.window.settings().integ_desktop);
    EXPECT_TRUE(dashboard.window.settings().integ_context);
}

TEST_F(DashboardModelTest, FailedSaveLeavesTheShellAndThePreviewAloneAndPutsTheChangeBack) {
    auto& dashboard = open();
    dashboard.single.set_file_path(write_csv("werte.csv", "a,b;c\n1,2;3\n"));
    dashboard.single.commit_file_path();
    wait_for_preview();
    const auto before = dashboard.single.preview_cells();
    make_settings_file_unwritable();

    dashboard.settings.set_integration(IntegrationKind::Context, true);
    dashboard.settings.choose_override(&StoredSettings::delimiter_override, "Komma (,)");
    dashboard.settings.set_output_directory_text("/out");
    dashboard.settings.commit_output_directory();

    EXPECT_TRUE(shell.calls.empty());
    EXPECT_FALSE(dashboard.single.reading_preview());
    EXPECT_EQ(dashboard.single.preview_cells(), before);
    EXPECT_FALSE(dashboard.window.settings().integ_context);
    EXPECT_EQ(dashboard.window.settings().delimiter_override, "Auto");
    EXPECT_EQ(dashboard.settings.output_directory_text(), "");  // the entry shows what is saved
    ASSERT_EQ(interaction.boxes.size(), 3u);
    EXPECT_NE(interaction.boxes[0].text.find("config.json"), std::string::npos);
}

TEST_F(DashboardModelTest, OverrideMenusListTheLanguagesLabelsAndKeepAChosenOne) {
    auto& dashboard = open();
    EXPECT_EQ(dashboard.window.settings().delimiter_override, "Auto");  // no entry of the menu
    EXPECT_EQ(
        dashboard.settings.delimiter_entries(),
        (std::vector<std::string>{"Auto-Erkennung", "Komma (,)", "Semikolon (;)", "Tab (TSV)"}));
    dashboard.settings.choose_override(&StoredSettings::delimiter_override, "Komma (,)");
    ASSERT_TRUE(dashboard.window.change_language("English"));
    EXPECT_EQ(dashboard.settings.delimiter_entries()[1], "Comma (,)");
    EXPECT_EQ(dashboard.settings.encoding_entries()[0], "Auto Detect");
    EXPECT_EQ(dashboard.window.settings().delimiter_override, "Komma (,)");
    EXPECT_EQ(saved()["delimiter_override"], "Komma (,)");
}

TEST_F(DashboardModelTest, OutputFolderIsSavedWhenCommittedClearedAndKeptByACancelledPicker) {
    auto& settings = open().settings;
    settings.set_output_directory_text("/gibt/es/nicht");
    EXPECT_EQ(saved()["output_directory"], "");
    settings.commit_output_directory();
    EXPECT_EQ(saved()["output_directory"], "/gibt/es/nicht");  // not checked here

    interaction.answer(std::nullopt);
    settings.browse_output_directory();
    EXPECT_EQ(saved()["output_directory"], "/gibt/es/nicht");
    const std::string chosen = (base.dir() / "Ausgabe ü").string();
    interaction.answer(chosen);
    settings.browse_output_directory();
    EXPECT_EQ(settings.output_directory_text(), chosen);
    EXPECT_EQ(saved()["output_directory"], chosen);

    settings.clear_output_directory();
    EXPECT_EQ(settings.output_directory_text(), "");
    EXPECT_EQ(saved()["output_directory"], "");
    EXPECT_TRUE(interaction.boxes.empty());
}

TEST_F(DashboardModelTest, DropsGoToTheViewOnDisplay) {
    fs::create_directories(base / "folder");
    const std::string a = write_csv("a.csv", "x\n");
    const std::string b = write_csv("b.CSV", "x\n");
    write_csv("folder/c.csv", "x\n");
    write_csv("folder/d.csv", "x\n");
    const std::string folder = (base / "folder").string();
    const std::string c = (base / "folder" / "c.csv").string();
    const std::string d = (base / "folder" / "d.csv").string();
    struct Case {
        dashboard::View view;
        std::vector<std::string> dropped;
        std::vector<std::string> batch;
        std::vector<std::string> merge;
    };
    const Case cases[] = {
        {dashboard::View::Batch, {a, folder, b, a}, {a, c, d, b}, {}},
        {dashboard::View::Batch, {a, (base / "gone.csv").string()}, {a, c, d, b}, {}},
        {dashboard::View::Merge, {b, write_csv("note.txt", "x")}, {a, c, d, b}, {b}},
        {dashboard::View::Settings, {a}, {a, c, d, b}, {b}},
        {dashboard::View::Support, {a}, {a, c, d, b}, {b}},
    };
    auto& dashboard = open();
    for (const auto& step : cases) {
        SCOPED_TRACE(std::string(dashboard::view_id(step.view)));
        dashboard.window.select_view(step.view);
        dashboard.receive_drop(step.dropped);
        EXPECT_EQ(dashboard.batch.list().entries(), step.batch);
        EXPECT_EQ(dashboard.merge.list().entries(), step.merge);
        EXPECT_EQ(dashboard.window.current_view(), step.view);
    }
    EXPECT_EQ(dashboard.single.file_path(), "");
#ifndef _WIN32
    // Bytes that do not decode are dropped from the path text. Windows hands over paths as
    // UTF-16, where no such bytes occur (and a narrow "\xff" there is a code page's letter).
    dashboard.window.select_view(dashboard::View::Merge);
    dashboard.receive_drop({(base / "a\xff.csv").string()});
    EXPECT_EQ(dashboard.merge.list().entries(), (std::vector<std::string>{b, a}));
#endif
    EXPECT_TRUE(interaction.boxes.empty());
}

TEST_F(DashboardModelTest, DragIsTakenOnlyByAViewThatTakesFilesAndOnlyWithACandidate) {
    fs::create_directories(base / "folder");
    const std::string csv = (base / "gone.CSV").string();  // not yet there: judged by its name
    const std::string text = write_csv("note.txt", "x");
    const std::string folder = (base / "folder").string();
    struct Case {
        std::vector<std::string> dragged;
        bool taken;  // by the single, batch and merge views; the others take nothing
    };
    const Case cases[] = {
        {{csv}, true},   {{text, folder}, true},
        {{text}, false}, {{(base / "nowhere").string()}, false},
        {{}, false},
    };
    auto& dashboard = open();
    for (const auto view : {dashboard::View::Single, dashboard::View::Batch, dashboard::View::Merge,
                            dashboard::View::Settings, dashboard::View::Support}) {
        dashboard.window.select_view(view);
        const bool takes_files =
            view != dashboard::View::Settings && view != dashboard::View::Support;
        for (const auto& c : cases) {
            EXPECT_EQ(dashboard.takes_drop(c.dragged), takes_files && c.taken)
                << dashboard::view_id(view) << " " << c.dragged.size();
        }
    }
}

TEST_F(DashboardModelTest, MailButtonHandsTheSupportLinkToTheDesktop) {
    auto& help = open().help;
    help.open_support();
    ASSERT_EQ(interaction.links.size(), 1u);
    EXPECT_TRUE(interaction.links[0].starts_with("mailto:"));
    EXPECT_TRUE(interaction.links[0].ends_with("?subject=Orvanta%20%28v2.0%29%20Support-Anfrage"));
    struct Case {
        int width;
        int height;
        int shown_height;
    };
    for (const Case c : {Case{1200, 500, 250}, Case{1000, 333, 199}, Case{2980, 596, 119}}) {
        EXPECT_EQ(dashboard::help_image_display_size(c.width, c.height),
                  (dashboard::DisplaySize{600, c.shown_height}))
            << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace dashboard_test
