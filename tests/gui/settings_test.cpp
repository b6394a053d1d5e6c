// The settings view: every change saved at once, the override menus and their shown values, the
// output folder, and the integration switches against a recording shell integration.
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "config/json_file.hpp"
#include "gui/views/settings_view.hpp"
#include "gui/widgets/option_menu.hpp"
#include "gui/widgets/switch_button.hpp"
#include "gui_fixture.hpp"

namespace gui_test {
namespace {

using Box = gui::Dialogs::Box;

class SettingsTest : public DashboardTest {
  protected:
    gui::DashboardApp& open_settings(const std::string& config_json = std::string()) {
        auto& app = open_window(config_json);
        app.model().window.select_view(dashboard::View::Settings);
        return app;
    }

    nlohmann::ordered_json saved() const {
        return config::read_json_file(base / "config.json", config::ByteOrderMark::Accepted);
    }

    void flip(const char* name) {
        QTest::mouseClick(find<gui::SwitchButton>(name), Qt::LeftButton);
    }
    void choose(const char* menu, const QString& entry) {
        find<gui::OptionMenu>(menu)->textActivated(entry);
    }
    QStringList entries(const char* menu) const {
        QStringList list;
        auto* combo = find<gui::OptionMenu>(menu);
        for (int i = 0; i < combo->count(); ++i) {
            list << combo->itemText(i);
        }
        return list;
    }
    void leave(QWidget* widget) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(widget, &out);
    }
};

TEST_F(SettingsTest, EverySwitchShowsItsSettingAndSavesWhenFlipped) {
    struct Case {
        const char* name;
        const char* key;
        bool initial;
    };
    const Case cases[] = {
        {"sw_explorer", "auto_open_explorer", true},
        {"sw_open_file", "auto_open_file", false},
        {"sw_header", "header_cleaning", true},
        {"sw_freeze", "freeze_top_row", true},
        {"sw_filter", "filtering", true},
        {"sw_detect_values", "detect_values", true},
        {"sw_integ_context", "integ_context", false},
        {"sw_integ_desktop", "integ_desktop", false},
        {"sw_integ_startmenu", "integ_startmenu", false},
    };
    open_settings();
    for (const auto& c : cases) {
        EXPECT_EQ(find<gui::SwitchButton>(c.name)->isChecked(), c.initial) << c.name;
        flip(c.name);
        EXPECT_EQ(find<gui::SwitchButton>(c.name)->isChecked(), !c.initial) << c.name;
        EXPECT_EQ(saved()[c.key], !c.initial) << c.name;
    }
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(SettingsTest, IntegrationSwitchSavesFirstThenRunsItsOperation) {
    open_settings();
    flip("sw_integ_context");
    flip("sw_integ_desktop");
    flip("sw_integ_startmenu");
    flip("sw_integ_desktop");
    ASSERT_EQ(shell.calls.size(), 4u);
    const std::pair<const char*, bool> expected[] = {
        {"context", true}, {"desktop", true}, {"startmenu", true}, {"desktop", false}};
    for (size_t i = 0; i < shell.calls.size(); ++i) {
        EXPECT_EQ(shell.calls[i].kind, expected[i].first);
        EXPECT_EQ(shell.calls[i].enable, expected[i].second);
    }
    // config.json held the new state before the desktop was touched.
    const auto at_call = nlohmann::json::parse(shell.calls[1].saved_config);
    EXPECT_EQ(at_call["integ_desktop"], true);
    EXPECT_EQ(nlohmann::json::parse(shell.calls[3].saved_config)["integ_desktop"], false);
}

TEST_F(SettingsTest, SavedIntegrationStateIsShownWithoutAskingTheDesktop) {
    open_settings(R"({"integ_context": true, "integ_startmenu": true})");
    EXPECT_TRUE(find<gui::SwitchButton>("sw_integ_context")->isChecked());
    EXPECT_FALSE(find<gui::SwitchButton>("sw_integ_desktop")->isChecked());
    EXPECT_TRUE(find<gui::SwitchButton>("sw_integ_startmenu")->isChecked());
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(SettingsTest, FailedIntegrationIsShownAndTheSwitchShowsWhatIsReallyThere) {
    auto& app = open_settings();
    shell.answer_with(integration::Outcome{false, false, "/home/u/Desktop: Permission denied"});
    flip("sw_integ_desktop");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].kind, Box::Error);
    EXPECT_EQ(dialogs.boxes[0].title, "Fehler");
    EXPECT_EQ(dialogs.boxes[0].text,
              gui::qtext(integration::failure_text("/home/u/Desktop: Permission denied")));
    EXPECT_FALSE(find<gui::SwitchButton>("sw_integ_desktop")->isChecked());
    EXPECT_FALSE(app.model().window.settings().integ_desktop);
    EXPECT_EQ(saved()["integ_desktop"], false);

    // Switching off fails with the entry still there: the switch stays on.
    shell.answer_with(std::nullopt);
    flip("sw_integ_context");
    shell.answer_with(integration::Outcome{false, true, "x: Device or resource busy"});
    flip("sw_integ_context");
    EXPECT_TRUE(find<gui::SwitchButton>("sw_integ_context")->isChecked());
    EXPECT_EQ(saved()["integ_context"], true);
    EXPECT_EQ(dialogs.boxes.size(), 2u);
}

TEST_F(SettingsTest, FailedSaveSkipsTheShellOperationAndPutsTheSwitchBack) {
    auto& app = open_settings();
    fs::remove(base / "config.json");
    fs::create_directory(base / "config.json");
    flip("sw_integ_context");
    EXPECT_TRUE(shell.calls.empty());
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.contains("config.json"));
    // The window shows what is saved.
    EXPECT_FALSE(find<gui::SwitchButton>("sw_integ_context")->isChecked());
    EXPECT_FALSE(app.model().window.settings().integ_context);
}

TEST_F(SettingsTest, NewSettingsShowAutoWhichIsNoEntry) {
    open_settings();
    for (const char* menu : {"combo_delimiter", "combo_encoding"}) {
        EXPECT_EQ(find<gui::OptionMenu>(menu)->shown(), "Auto") << menu;
        EXPECT_FALSE(entries(menu).contains("Auto")) << menu;
    }
    EXPECT_EQ(entries("combo_delimiter"),
              QStringList({"Auto-Erkennung", "Komma (,)", "Semikolon (;)", "Tab (TSV)"}));
    EXPECT_EQ(entries("combo_encoding"), QStringList({"Auto-Erkennung", "UTF-8", "Latin-1 (ISO)",
                                                      "Windows-1252 (CP1252)", "Mac-Roman"}));
}

TEST_F(SettingsTest, OverrideChoiceIsSavedThenThePreviewReadAgain) {
    auto& app = open_settings();
    app.model().single.set_file_path(write_csv("werte.csv", "a,b;c\n1,2;3\n").string());
    choose("combo_delimiter", "Semikolon (;)");
    EXPECT_EQ(saved()["delimiter_override"], "Semikolon (;)");
    ASSERT_TRUE(wait_for_preview());
    EXPECT_EQ(preview_texts(), (std::vector<std::vector<std::string>>{{"a,b", "c"}, {"1,2", "3"}}));
    choose("combo_delimiter", "Komma (,)");
    ASSERT_TRUE(wait_for_preview());
    EXPECT_EQ(preview_texts(), (std::vector<std::vector<std::string>>{{"a", "b;c"}, {"1", "2;3"}}));
    EXPECT_EQ(find<gui::OptionMenu>("combo_delimiter")->shown(), "Komma (,)");
}

TEST_F(SettingsTest, FailedSaveOfAnOverrideShowsTheSavedValueAgain) {
    open_settings();
    fs::remove(base / "config.json");
    fs::create_directory(base / "config.json");
    choose("combo_delimiter", "Semikolon (;)");
    EXPECT_EQ(find<gui::OptionMenu>("combo_delimiter")->shown(), "Auto");
    EXPECT_EQ(dialogs.boxes.size(), 1u);
}

TEST_F(SettingsTest, ChosenLabelSurvivesALanguageSwitchWhileTheEntriesFollowIt) {
    auto& app = open_settings();
    choose("combo_delimiter", "Komma (,)");
    choose("combo_encoding", "Auto-Erkennung");
    choose("combo_language", "English");
    EXPECT_EQ(app.model().window.language(), "en");
    EXPECT_EQ(find<gui::OptionMenu>("combo_language")->shown(), "English");
    EXPECT_EQ(find<gui::OptionMenu>("combo_delimiter")->shown(), "Komma (,)");
    EXPECT_EQ(find<gui::OptionMenu>("combo_encoding")->shown(), "Auto-Erkennung");
    EXPECT_EQ(entries("combo_delimiter"),
              QStringList({"Auto Detect", "Comma (,)", "Semicolon (;)", "Tab (TSV)"}));
    EXPECT_EQ(entries("combo_encoding")[0], "Auto Detect");
    EXPECT_EQ(saved()["delimiter_override"], "Komma (,)");
    EXPECT_EQ(saved()["language"], "en");
    EXPECT_EQ(find<QLabel>("lbl_delimiter")->text(), "Delimiter:");
    EXPECT_EQ(find<gui::SwitchButton>("sw_integ_context")->text(),
              "Context Menu (Right-click on .csv)");
    EXPECT_EQ(find<QPushButton>("btn_choose_folder")->text(), "Select Folder");
}

TEST_F(SettingsTest, UnknownLanguageShowsEnglishInTheMenuWithGermanTexts) {
    open_settings(R"({"language": "fr"})");
    EXPECT_EQ(find<gui::OptionMenu>("combo_language")->shown(), "English");
    EXPECT_EQ(find<QLabel>("lbl_lang")->text(), "Sprache / Language:");
    EXPECT_EQ(find<QLabel>("lbl_settings_title")->text(), "Einstellungen");
}

TEST_F(SettingsTest, AppearanceMenuShowsTheSavedModeAndAppliesAChoice) {
    auto& app = open_settings(R"({"appearance_mode": "Dark"})");
    EXPECT_EQ(find<gui::OptionMenu>("appearance_mode_menu")->shown(), "Dark");
    EXPECT_TRUE(app.dark());
    choose("appearance_mode_menu", "Light");
    EXPECT_FALSE(app.dark());
    EXPECT_EQ(saved()["appearance_mode"], "Light");
    EXPECT_EQ(entries("appearance_mode_menu"), QStringList({"Light", "Dark", "System"}));
}

TEST_F(SettingsTest, OutputFolderIsSavedOnFocusLossClearedByXAndKeptByACancelledDialog) {
    open_settings();
    auto* entry = find<QLineEdit>("entry_output_dir");
    entry->setFocus();
    QTest::keyClicks(entry, "/gibt/es/nicht");
    EXPECT_EQ(saved()["output_directory"], "");
    leave(entry);
    EXPECT_EQ(saved()["output_directory"], "/gibt/es/nicht");  // not checked here

    dialogs.set_next_file_name("");  // cancelled
    QTest::mouseClick(find<QPushButton>("btn_choose_folder"), Qt::LeftButton);
    EXPECT_EQ(entry->text(), "/gibt/es/nicht");
    EXPECT_EQ(saved()["output_directory"], "/gibt/es/nicht");

    const std::string chosen = (base.dir() / "Ausgabe ü").string();
    dialogs.set_next_file_name(QString::fromStdString(chosen));
    QTest::mouseClick(find<QPushButton>("btn_choose_folder"), Qt::LeftButton);
    EXPECT_EQ(entry->text(), QString::fromStdString(chosen));
    EXPECT_EQ(saved()["output_directory"], chosen);

    QTest::mouseClick(find<QPushButton>("btn_clear_output_dir"), Qt::LeftButton);
    EXPECT_EQ(entry->text(), "");
    EXPECT_EQ(saved()["output_directory"], "");
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(SettingsTest, EveryNamedWidgetCarriesAnAccessibleName) {
    open_settings();
    for (const char* name : {"frame_settings",
                             "lbl_settings_title",
                             "settings_container",
                             "lbl_lang",
                             "combo_language",
                             "lbl_appearance",
                             "appearance_mode_menu",
                             "sw_explorer",
                             "sw_open_file",
                             "sw_header",
                             "sw_freeze",
                             "sw_filter",
                             "lbl_delimiter",
                             "combo_delimiter",
                             "lbl_encoding",
                             "combo_encoding",
                             "output_dir_frame",
                             "lbl_output_dir",
                             "entry_output_dir",
                             "btn_choose_folder",
                             "btn_clear_output_dir",
                             "integ_frame",
                             "lbl_integ_title",
                             "sw_integ_context",
                             "sw_integ_desktop",
                             "sw_integ_startmenu"}) {
        EXPECT_FALSE(find(name)->accessibleName().isEmpty()) << name;
    }
}

TEST_F(SettingsTest, FreezeSwitchUnderlinesThePreviewHeaderAtOnce) {
    auto& app = open_settings();
    ASSERT_TRUE(app.single_view().cells()[0][0]->font().underline());
    flip("sw_freeze");
    EXPECT_FALSE(app.single_view().cells()[0][0]->font().underline());
    flip("sw_freeze");
    EXPECT_TRUE(app.single_view().cells()[0][0]->font().underline());
}

}  // namespace
}  // namespace gui_test
