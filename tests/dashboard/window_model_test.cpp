// The window's state: typed settings read from the dictionary, each change saved at once and put
// back when the save fails, texts in the current language, the effective appearance.
#include "dashboard/window_model.hpp"

#include <gtest/gtest.h>

#include "config/config.hpp"
#include "config/json_file.hpp"
#include "config/test_support.hpp"
#include "scripted_interaction.hpp"
#include "styles/catalogue.hpp"

namespace dashboard_test {
namespace {

namespace fs = std::filesystem;
using config::StoredSettings;

// Drives a WindowModel without a window: a test writes a config.json into an isolated folder,
// builds the model from it through open(), acts on it and compares its answers with the file read
// back, the listeners' counts and the message boxes. The model works with the fixture's members:
// the scripted interaction collects its boxes, and desktop_dark plays the desktop's preference.
// Listeners must be registered after open(), since opening again replaces the model they belong
// to.
class WindowModelTest : public ::testing::Test {
  protected:
    // With empty text nothing is written, so a file from an earlier open() in the same test stays
    // in place. The returned reference is valid only until the next open(), which destroys the
    // model behind it.
    dashboard::WindowModel& open(const std::string& config_json = std::string()) {
        if (!config_json.empty()) {
            test_support::write_file(base / "config.json", config_json);
        }
        // The preference goes in as a callback that reads the member each time it is asked, so a
        // test can flip desktop_dark after the model is built.
        window = std::make_unique<dashboard::WindowModel>(
            config::get_config(), interaction, catalogue, [this] { return desktop_dark; });
        return *window;
    }
    config::Settings saved() const {
        return config::read_json_file(base / "config.json", config::ByteOrderMark::Accepted);
    }
    void make_settings_file_unwritable() const {
        // The file has to go first, since a directory cannot take a name in use. Writing a file
        // over a directory then fails even for a user whom permissions would not stop.
        fs::remove(base / "config.json");
        fs::create_directory(base / "config.json");
    }

    test_support::IsolatedBase base;
    ScriptedInteraction interaction;
    std::vector<styles::StyleRecord> catalogue = styles::builtin_styles();
    bool desktop_dark = false;
    // Declared last and so destroyed first, while the members its constructor was given still
    // exist.
    std::unique_ptr<dashboard::WindowModel> window;
};

TEST_F(WindowModelTest, ChangesAreSavedAtOnceAndUnknownKeysKeepTheirValues) {
    auto& model = open(R"({"language": "en", "mine": [1, 2], "filtering": "ja"})");
    EXPECT_EQ(model.settings().language, "en");
    EXPECT_TRUE(model.settings().filtering);
    int notified = 0;
    model.on_settings_changed([&] { ++notified; });

    EXPECT_TRUE(model.change(&StoredSettings::freeze_top_row, false));
    EXPECT_TRUE(model.change(&StoredSettings::delimiter_override, "Komma (,)"));
    const auto file = saved();
    EXPECT_EQ(file["freeze_top_row"], false);
    EXPECT_EQ(file["delimiter_override"], "Komma (,)");
    EXPECT_EQ(file["mine"], config::Settings::array({1, 2}));
    EXPECT_EQ(file["filtering"], "ja");  // not touched by the other changes
    EXPECT_EQ(notified, 2);
    EXPECT_FALSE(model.conversion_settings().freeze_top_row);
    // The file keeps the label "Komma (,)"; the conversion settings turn it into the character
    // ','.
    EXPECT_EQ(model.conversion_settings().delimiter, ',');
    EXPECT_TRUE(interaction.boxes.empty());
}

TEST_F(WindowModelTest, ChangeWhoseSaveFailsIsPutBackAndShown) {
    auto& model = open(R"({"design_id": "green", "integ_desktop": "ja"})");
    // Blocked only now, after the model has read its values, so that loading works and just the
    // saves fail.
    make_settings_file_unwritable();
    int notified = 0;
    model.on_settings_changed([&] { ++notified; });

    EXPECT_FALSE(model.change(&StoredSettings::design_id, "red"));
    EXPECT_FALSE(model.change(&StoredSettings::integ_desktop, false));
    EXPECT_FALSE(model.change_language("English"));

    EXPECT_EQ(model.settings().design_id, "green");
    EXPECT_TRUE(model.settings().integ_desktop);
    EXPECT_EQ(model.settings().language, "de");
    // The dictionary holds what it held, in its own form.
    EXPECT_EQ(model.dictionary()["integ_desktop"], "ja");
    EXPECT_EQ(model.dictionary()["design_id"], "green");
    EXPECT_EQ(notified, 3);  // so that the window shows the value put back
    ASSERT_EQ(interaction.boxes.size(), 3u);
    EXPECT_EQ(interaction.boxes[0].kind, dashboard::BoxKind::Error);
    EXPECT_EQ(interaction.boxes[0].title, "Fehler");
    EXPECT_NE(interaction.boxes[0].text.find("config.json"), std::string::npos);
    EXPECT_NE(interaction.boxes[0].text.find("zurückgenommen"), std::string::npos);
    const auto log = base.log_entries();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.starts_with("ERROR - Einstellungen konnten nicht gespeichert werden: ");
    }));
}

TEST_F(WindowModelTest, LanguageLabelsAndTexts) {
    struct Case {
        const char* stored;
        const char* label;
        const char* nav_single;
    };
    // Label and texts fall back separately: for "fr" the label is "English" while the texts are
    // the German ones.
    const Case cases[] = {
        {"de", "Deutsch", "Einzel-Konvertierung"},
        {"en", "English", "Single Conversion"},
        {"fr", "English", "Einzel-Konvertierung"},  // no French table: German texts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        auto& model = open(std::string(R"({"language": ")") + c.stored + "\"}");
        EXPECT_EQ(model.language_label(), c.label);
        EXPECT_EQ(model.tr("nav_single"), c.nav_single);
        EXPECT_EQ(model.tr("no_such_key"), "no_such_key");
    }
    auto& model = open(R"({"language": "de"})");
    int relabelled = 0;
    model.on_language_changed([&] { ++relabelled; });
    // Takes the label and saves the code: "English" is stored as "en".
    EXPECT_TRUE(model.change_language("English"));
    EXPECT_EQ(saved()["language"], "en");
    EXPECT_EQ(model.tr("msg_batch_done", {"3", "4"}), "Converted 3 of 4 files.");
    EXPECT_TRUE(model.change_language("Deutsch"));
    EXPECT_EQ(model.tr("msg_batch_done", {"3", "4"}), "3 von 4 Dateien konvertiert.");
    EXPECT_EQ(relabelled, 2);
}

TEST_F(WindowModelTest, EffectiveAppearanceFollowsTheModeAndUnderSystemTheDesktop) {
    struct Case {
        const char* mode;
        bool desktop_dark;
        bool dark;
    };
    // The unknown mode "whatever" is saved as given and acts like "System": on a dark desktop it
    // gives dark.
    const Case cases[] = {
        {"Light", true, false}, {"Dark", false, true},    {"System", false, false},
        {"System", true, true}, {"whatever", true, true},
    };
    auto& model = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.desktop_dark ? " on a dark desktop" : ""));
        desktop_dark = c.desktop_dark;
        // The two "System" rows follow each other on one model, so the second sets the mode it
        // already has; only the desktop differs, and the answer must still turn from light to
        // dark.
        ASSERT_TRUE(model.change_appearance(c.mode));
        EXPECT_EQ(model.dark(), c.dark);
        EXPECT_EQ(saved()["appearance_mode"], c.mode);
    }
}

// The desktop switches between light and dark while the window is open: under "System" the
// window follows at once (its listeners hear of it), a fixed mode stays, and nothing is saved.
TEST_F(WindowModelTest, ADesktopThatTurnsDarkIsFollowedOnlyUnderSystem) {
    struct Case {
        const char* mode;
        bool dark_after;
        int notices;
    };
    // "Dark" ends dark but counts no notice, as it was dark before the switch.
    const Case cases[] = {{"System", true, 1}, {"Light", false, 0}, {"Dark", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        desktop_dark = false;
        auto& model = open(std::string(R"({"appearance_mode": ")") + c.mode + "\"}");
        int notices = 0;
        model.on_appearance_changed([&notices] { ++notices; });
        const std::string before = test_support::read_file(base / "config.json");

        desktop_dark = true;
        model.desktop_preference_changed();
        // Told twice of one switch, the model may notify only once: under "System" the first call
        // finds a change from light to dark, the second none.
        model.desktop_preference_changed();

        EXPECT_EQ(model.dark(), c.dark_after);
        EXPECT_EQ(notices, c.notices);
        EXPECT_EQ(test_support::read_file(base / "config.json"), before);
    }
}

TEST_F(WindowModelTest, ViewsAreSelectedByIdentifier) {
    auto& model = open();
    EXPECT_EQ(model.current_view(), dashboard::View::Single);
    int shown = 0;
    model.on_view_changed([&] { ++shown; });
    model.select_view(dashboard::View::Merge);
    EXPECT_EQ(model.current_view(), dashboard::View::Merge);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(dashboard::view_id(dashboard::View::Settings), "Einstellungen");
}

}  // namespace
}  // namespace dashboard_test
