// The window as a whole: size and title, navigation, texts and language, appearance.
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "gui/widgets/appearance.hpp"
#include "gui_fixture.hpp"

namespace gui_test {
namespace {

QColor fill_of(QWidget* widget) {
    widget->ensurePolished();
    const QImage image = widget->grab().toImage();
    return image.pixelColor(2, image.height() / 2);
}

TEST_F(DashboardTest, OpensWithTitleSizeAndTheSingleView) {
    auto& app = open_window();
    EXPECT_EQ(app.windowTitle(), "Orvanta Premium");
    EXPECT_EQ(app.size(), QSize(1000, 650));
    EXPECT_EQ(app.minimumSize(), QSize(980, 550));
    EXPECT_EQ(app.model().window.current_view(), dashboard::View::Single);
    EXPECT_TRUE(find("frame_single")->isVisible());
    EXPECT_FALSE(find("frame_batch")->isVisible());
    // Without icon_pro.png the logo is the name.
    EXPECT_EQ(find<QLabel>("logo_label")->text(), "Orvanta");
    EXPECT_TRUE(find<QLineEdit>("file_entry")->text().isEmpty());
    EXPECT_EQ(find<QLineEdit>("file_entry")->placeholderText(), "CSV-Datei auswählen...");
}

TEST_F(DashboardTest, NavigationShowsTheViewAndHighlightsOnlyItsButton) {
    auto& app = open_window();
    const std::pair<const char*, const char*> buttons[] = {
        {"btn_batch", "frame_batch"},       {"btn_merge", "frame_merge"},
        {"btn_settings", "frame_settings"}, {"btn_support", "frame_support"},
        {"btn_single", "frame_single"},
    };
    for (const auto& [button_name, frame_name] : buttons) {
        QTest::mouseClick(find<QPushButton>(button_name), Qt::LeftButton);
        for (const auto& [other_button, other_frame] : buttons) {
            const bool chosen = std::string(other_button) == button_name;
            EXPECT_EQ(find(other_frame)->isVisible(), chosen) << button_name << " " << other_frame;
            EXPECT_EQ(fill_of(find<QPushButton>(other_button)) == QColor("#0078D4"), chosen)
                << button_name << " " << other_button;
        }
    }
    EXPECT_EQ(app.model().window.current_view(), dashboard::View::Single);
}

TEST_F(DashboardTest, ViewsShowTheirTitles) {
    open_window();
    EXPECT_EQ(find<QLabel>("lbl_batch_title")->text(), "Batch-Verarbeitung");
    EXPECT_EQ(find<QLabel>("lbl_merge_title")->text(), "Zusammenführen");
    EXPECT_EQ(find<QLabel>("lbl_settings_title")->text(), "Einstellungen");
    EXPECT_EQ(find<QLabel>("lbl_support_title")->text(), "Hilfe & Support");
}

TEST_F(DashboardTest, UnknownLanguageFallsBackToGermanAndUnknownKeysShowThemselves) {
    auto& app = open_window(R"({"language": "fr"})");
    EXPECT_EQ(find<QPushButton>("btn_single")->accessibleName(), "Einzel-Konvertierung");
    EXPECT_EQ(find<QPushButton>("btn_convert")->text(), "Konvertieren");
    EXPECT_EQ(app.model().window.tr("no_such_key"), "no_such_key");
    EXPECT_EQ(find<QLabel>("lbl_merge_title")->text(), "Zusammenführen");
}

TEST_F(DashboardTest, AmpersandsAndMarkupAreShownLiterally) {
    open_window();
    auto* help = find<QPushButton>("btn_support");
    EXPECT_EQ(help->accessibleName(), "Hilfe & Support");
    // No shortcut is made of "& S": the button shows the ampersand itself.
    EXPECT_TRUE(QKeySequence::mnemonic(help->text()).isEmpty());
    EXPECT_EQ(find<QLabel>("lbl_support_title")->textFormat(), Qt::PlainText);
}

TEST_F(DashboardTest, EveryNamedWidgetCarriesAnAccessibleName) {
    open_window();
    for (const char* name :
         {"sidebar_frame",    "logo_label",          "btn_single",        "btn_batch",
          "btn_merge",        "btn_settings",        "btn_support",       "frame_single",
          "lbl_single_title", "controls_frame",      "path_frame",        "file_entry",
          "btn_clear",        "btn_browse",          "style_frame",       "lbl_style",
          "combo_design",     "entry_custom_design", "preview_container", "lbl_prev",
          "preview_grid",     "btn_convert",         "frame_batch",       "frame_merge",
          "frame_settings",   "frame_support"}) {
        EXPECT_FALSE(find(name)->accessibleName().isEmpty()) << name;
    }
}

TEST(MessageBoxes, ShowMarkupAndAmpersandsAsTyped) {
    gui::QtDialogs dialogs;
    QString shown_text;
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown_text = box->text();
        format = box->textFormat();
        box->accept();
    });
    dialogs.information(nullptr, "Hinweis", "<b>x</b> & y");
    EXPECT_EQ(shown_text, "<b>x</b> & y");
    EXPECT_EQ(format, Qt::PlainText);
}

TEST_F(DashboardTest, LanguageSwitchRelabelsEverythingAndRebuildsThePreview) {
    auto& app = open_window();
    const auto csv = write_csv("data.csv", "a;b\n1;2\n");
    app.model().single.set_file_path(csv.string());
    app.model().single.commit_file_path();
    ASSERT_TRUE(wait_for_preview());
    ASSERT_EQ(preview_texts(), (std::vector<std::vector<std::string>>{{"a", "b"}, {"1", "2"}}));
    // The file changes on disk: the rebuild must read it again.
    test_support::write_file(csv, "x;y\n3;4\n");

    app.model().window.change_language("English");

    EXPECT_EQ(app.model().window.dictionary()["language"], "en");
    EXPECT_EQ(find<QPushButton>("btn_single")->text(), "Single Conversion");
    EXPECT_EQ(find<QPushButton>("btn_convert")->text(), "Convert");
    EXPECT_EQ(find<QPushButton>("btn_browse")->text(), "Browse");
    EXPECT_EQ(find<QLabel>("lbl_single_title")->text(), "Single Conversion");
    EXPECT_EQ(find<QLabel>("lbl_style")->text(), "Excel Design:");
    EXPECT_EQ(find<QLabel>("lbl_prev")->text(), "Live Preview (5x5)");
    EXPECT_EQ(find<QLabel>("lbl_support_title")->text(), "Help & Support");
    EXPECT_EQ(find<QLineEdit>("file_entry")->placeholderText(), "Select CSV file...");
    EXPECT_EQ(find<QComboBox>("combo_design")->currentText(), "Blue Medium 2");
    EXPECT_EQ(find<QComboBox>("combo_design")->itemText(0), "Blue Light 9");
    ASSERT_TRUE(wait_for_preview());
    EXPECT_EQ(preview_texts(), (std::vector<std::vector<std::string>>{{"x", "y"}, {"3", "4"}}));
    EXPECT_EQ(app.windowTitle(), "Orvanta Premium");

    app.model().window.change_language("Deutsch");
    EXPECT_EQ(find<QPushButton>("btn_convert")->text(), "Konvertieren");
    EXPECT_EQ(find<QComboBox>("combo_design")->currentText(), "Blau Mittel 2");
    // Saved each time.
    EXPECT_NE(test_support::read_file(base / "config.json").find("\"language\": \"de\""),
              std::string::npos);
}

TEST_F(DashboardTest, AppearanceSwitchRecoloursWindowAndPreview) {
    auto& app = open_window(R"({"design_id": "none", "appearance_mode": "Light"})");
    auto* row1 = app.single_view().cells()[1][0];
    EXPECT_EQ(row1->palette().color(QPalette::Window), QColor("#FFFFFF"));
    EXPECT_FALSE(app.dark());

    app.model().window.change_appearance("Dark");
    EXPECT_TRUE(app.dark());
    EXPECT_EQ(row1->palette().color(QPalette::Window), QColor("#2B2B2B"));
    EXPECT_EQ(row1->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              gui::dark_palette().color(QPalette::Window));
    EXPECT_EQ(app.model().window.dictionary()["appearance_mode"], "Dark");

    // "System" follows the desktop's preference.
    scheme.dark = false;
    app.model().window.change_appearance("System");
    EXPECT_FALSE(app.dark());
    EXPECT_EQ(row1->palette().color(QPalette::WindowText), QColor(Qt::black));
    scheme.dark = true;
    app.model().window.change_appearance("System");
    EXPECT_TRUE(app.dark());
}

TEST_F(DashboardTest, UnknownAppearanceModeActsAsSystem) {
    scheme.dark = true;
    auto& app = open_window(R"({"appearance_mode": "Sepia"})");
    EXPECT_TRUE(app.dark());
}

}  // namespace
}  // namespace gui_test
