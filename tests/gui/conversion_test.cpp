// Converting from the window: the convert and browse buttons with their boxes, a real conversion
// read back, the engine's error box inside the window, and saving the settings.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "gui/dashboard_desktop.hpp"
#include "gui_fixture.hpp"
#include "support/recording_desktop.hpp"
#include "support/workbook_readback.hpp"

namespace gui_test {
namespace {

using Box = gui::Dialogs::Box;

constexpr const char* QUIET_CONFIG =
    R"({"auto_open_explorer": false, "auto_open_file": false, "design_id": "custom_input"})";

class ConversionTest : public DashboardTest {
  protected:
    void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }

    // The conversion runs in the background: clicked, then waited for until its box is gone.
    void convert(gui::DashboardApp& app) {
        click("btn_convert");
        EXPECT_TRUE(wait_until([&] { return !app.model().single.converting(); }));
        EXPECT_TRUE(find<QPushButton>("btn_convert")->isEnabled());
    }

    void expect_only_box(Box kind, const char* title, const QString& text) {
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].kind, kind);
        EXPECT_EQ(dialogs.boxes[0].title, title);
        EXPECT_EQ(dialogs.boxes[0].text, text);
        dialogs.boxes.clear();
    }

    test_support::RecordingDesktop files;
};

TEST_F(ConversionTest, ConvertButtonRefusesMissingAndNonCsvPaths) {
    auto& app = open_window(QUIET_CONFIG);
    click("btn_convert");
    expect_only_box(Box::Warning, "Hinweis",
                    "Bitte wählen Sie zuerst eine existierende Datei aus.");

    app.model().single.set_file_path((base / "nowhere.csv").string());
    click("btn_convert");
    expect_only_box(Box::Warning, "Hinweis",
                    "Bitte wählen Sie zuerst eine existierende Datei aus.");

    app.model().single.set_file_path(write_csv("table.txt", "a\n1\n").string());
    click("btn_convert");
    expect_only_box(Box::Error, "Fehler", "Bitte wählen Sie eine gültige CSV-Datei aus.");
    EXPECT_FALSE(fs::exists(base / "table.xlsx"));
}

TEST_F(ConversionTest, ConvertsTheFileWithTheSettingsAsShown) {
    auto& app = open_window(QUIET_CONFIG);
    platform::ScopedDesktop quiet(files);
    const auto csv = write_csv("Umsätze.CSV", "Name;Betrag\nAnna;12,5\nBen;7\n");
    app.model().single.set_file_path(csv.string());
    // Typed but not committed: the conversion still uses it.
    auto* custom = find<QLineEdit>("entry_custom_design");
    ASSERT_TRUE(custom->isVisibleTo(&app));
    custom->clear();
    QTest::keyClicks(custom, "TableStyleDark 9");
    EXPECT_EQ(app.model().window.dictionary()["custom_design"], "TableStyleMedium 2");

    convert(app);

    expect_only_box(Box::Information, "Erfolg", "Datei erfolgreich konvertiert!\n\nUmsätze.xlsx");
    const auto workbook = test_support::read_with_openpyxl(base / "Umsätze.xlsx");
    const auto& sheet = workbook["sheets"][0];
    EXPECT_EQ(sheet["name"], "Daten-Export");
    EXPECT_EQ(sheet["tables"][0]["style"], "TableStyleDark9");
    EXPECT_EQ(sheet["cells"][1][0][0], "Anna");
    EXPECT_EQ(sheet["cells"][2][0][0], "Ben");
    EXPECT_TRUE(files.calls().empty());
    EXPECT_NE(test_support::read_file(base / "config.json").find("TableStyleDark 9"),
              std::string::npos);
}

TEST_F(ConversionTest, FailedConversionShowsTheEnginesBoxInTheWindowAndNoSuccess) {
    auto& app = open_window(
        R"({"auto_open_explorer": false, "auto_open_file": false, "encoding_override": "UTF-8"})");
    gui::DashboardDesktop desktop(app, dialogs, files);
    platform::ScopedDesktop in_window(desktop);
    const auto csv = write_csv("latin1.csv",
                               "Stra\xdf"
                               "e;Ort\nA;B\n");
    app.model().single.set_file_path(csv.string());
    // While the engine's box waits, the conversion is under way: the window shows it works and
    // takes no second one.
    bool disabled_meanwhile = false;
    Qt::CursorShape cursor_meanwhile = Qt::ArrowCursor;
    dialogs.on_box = [&](const ScriptedDialogs::Shown&) {
        disabled_meanwhile = !find<QPushButton>("btn_convert")->isEnabled();
        cursor_meanwhile = find("frame_single")->cursor().shape();
    };
    convert(app);
    EXPECT_TRUE(disabled_meanwhile);
    EXPECT_EQ(cursor_meanwhile, Qt::BusyCursor);
    EXPECT_EQ(find("frame_single")->cursor().shape(), Qt::ArrowCursor);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].kind, Box::Error);
    EXPECT_EQ(dialogs.boxes[0].title, "Fehler");
    EXPECT_TRUE(dialogs.boxes[0].text.startsWith("Fehler: "))
        << dialogs.boxes[0].text.toStdString();
    EXPECT_EQ(app.model().single.file_path(), csv.string());
}

TEST_F(ConversionTest, WorkerErrorBoxWaitsForTheWindowThreadAndEndsOnStderr) {
    auto& app = open_window();
    gui::DashboardDesktop desktop(app, dialogs, files);
    std::atomic<bool> returned = false;
    std::thread worker([&] {
        desktop.show_error_box("Datei kaputt", "Fehler");
        returned = true;
    });
    EXPECT_TRUE(wait_until([&] { return returned.load(); }));
    worker.join();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "Datei kaputt");
    EXPECT_EQ(dialogs.boxes[0].thread, std::this_thread::get_id());

    // While the program ends, a box that waits for the window goes to stderr and returns.
    testing::internal::CaptureStderr();
    std::thread late([&] { desktop.show_error_box("zu spät", "Fehler"); });
    // No events are processed meanwhile: the worker waits for the window, or finds it ending.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    desktop.end_of_window();
    late.join();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fehler: zu spät\n");
    EXPECT_EQ(dialogs.boxes.size(), 1u);
}

TEST_F(ConversionTest, BrowseTakesOnlyCsvFiles) {
    auto& app = open_window();
    const auto csv = write_csv("picked.csv", "k\nv\n");
    const auto text = write_csv("picked.txt", "k\nv\n");

    dialogs.set_next_file_name(QString());  // cancelled
    click("btn_browse");
    dialogs.set_next_file_name(QString::fromStdString(text.string()));
    click("btn_browse");
    expect_only_box(Box::Error, "Fehler", "Bitte wählen Sie eine gültige CSV-Datei aus.");
    EXPECT_EQ(app.model().single.file_path(), "");

    dialogs.set_next_file_name(QString::fromStdString(csv.string()));
    click("btn_browse");
    EXPECT_EQ(find<QLineEdit>("file_entry")->text().toStdString(), csv.string());
    ASSERT_TRUE(wait_for_preview());
    EXPECT_EQ(preview_texts(), (std::vector<std::vector<std::string>>{{"k"}, {"v"}}));
    // "*.*" would hide names without a dot, which are common on Linux.
    EXPECT_EQ(dialogs.file_filters.back(), "CSV Dateien (*.csv);;Alle Dateien (*)");

    click("btn_clear");
    EXPECT_EQ(find<QLineEdit>("file_entry")->text(), "");
    EXPECT_EQ(preview_texts()[0][0], "Name");  // the sample table
}

TEST_F(ConversionTest, FailedSaveIsReportedAndTheWindowStaysUsable) {
    auto& app = open_window();
    // A folder where config.json should be: every save fails.
    fs::remove(base / "config.json");
    fs::create_directory(base / "config.json");
    find<QComboBox>("combo_design")->textActivated("Rot Mittel 3");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].kind, Box::Error);
    EXPECT_TRUE(dialogs.boxes[0].text.contains("config.json"))
        << dialogs.boxes[0].text.toStdString();
    // The window shows what is saved: the design is put back.
    EXPECT_EQ(app.model().window.dictionary()["design_id"], "blue_prem");
    EXPECT_EQ(find<QComboBox>("combo_design")->currentText(), "Blau Mittel 2");
    dialogs.boxes.clear();

    // The conversion does not start after a failed save.
    const auto csv = write_csv("data.csv", "a\n1\n");
    app.model().single.set_file_path(csv.string());
    click("btn_convert");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.contains("config.json"));
    EXPECT_FALSE(fs::exists(base / "data.xlsx"));

    // Once saving works again, so does everything else.
    fs::remove(base / "config.json");
    dialogs.boxes.clear();
    app.model().window.change_language("English");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(find<QPushButton>("btn_convert")->text(), "Convert");
}

TEST_F(ConversionTest, FirstSaveKeepsAConfigFileThatWasNotJson) {
    auto& app = open_window("{ \"language\": \"en\", oops");
    EXPECT_EQ(find<QPushButton>("btn_convert")->text(), "Konvertieren");  // defaults serve
    app.model().window.change_appearance("Dark");
    EXPECT_EQ(test_support::read_file(base / "config.json.invalid"),
              "{ \"language\": \"en\", oops");
    EXPECT_NE(test_support::read_file(base / "config.json").find("\"appearance_mode\": \"Dark\""),
              std::string::npos);
    const auto log = base.log_entries();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "WARNING - Ungültige Konfiguration aufbewahrt als: " +
                            (base / "config.json.invalid").string()),
              log.end());

    // Later saves overwrite the now valid file and leave the kept one alone.
    test_support::write_file(base / "config.json.invalid", "kept");
    app.model().window.change_appearance("Light");
    EXPECT_EQ(test_support::read_file(base / "config.json.invalid"), "kept");
}

TEST_F(ConversionTest, WindowIconAndLogoComeFromTheResourceFolder) {
    fs::copy_file(fs::path(ORVANTA_SOURCE_DIR) / "resources" / "icon_pro.png",
                  base / "icon_pro.png");
    auto& app = open_window();
    EXPECT_FALSE(app.windowIcon().isNull());
    auto* logo = find<QLabel>("logo_label");
    EXPECT_FALSE(logo->pixmap().isNull());
    EXPECT_EQ(logo->size(), QSize(120, 120));
    EXPECT_TRUE(logo->text().isEmpty());
}

TEST_F(ConversionTest, UnreadableIconIsLoggedAndTheNameServesAsLogo) {
    test_support::write_file(base / "icon_pro.png", "not a picture");
    auto& app = open_window();
    EXPECT_TRUE(app.windowIcon().isNull());
    EXPECT_EQ(find<QLabel>("logo_label")->text(), "Orvanta");
    const auto log = base.log_entries();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.starts_with("ERROR - Fehler beim Laden des App-Icons: ");
    }));
}

}  // namespace
}  // namespace gui_test
