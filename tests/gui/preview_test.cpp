// The single view paints its model: the preview's cells as plain text in their rows' colours,
// the design menu and the custom design entry bound to the design in force.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "gui/widgets/switch_button.hpp"
#include "gui_fixture.hpp"
#include "support/held_preview_reader.hpp"

namespace gui_test {
namespace {

using json = nlohmann::ordered_json;
using Rows = std::vector<std::vector<std::string>>;

// Follows a typed path from the entry through the model to the cells and back to the sample.
// Typing alone is not the commit; the Return key is what the test uses to hand the path over.
TEST_F(DashboardTest, EntryCommitShowsTheFilesRowsAsPlainText) {
    auto& app = open_window();
    EXPECT_EQ(preview_texts()[0][0], "Name");  // the sample, as the window opens
    const auto path = write_csv("case.csv", "<b>x</b>;a&b\n1;2\n");
    auto* entry = find<QLineEdit>("file_entry");
    entry->setFocus();
    QTest::keyClicks(entry, QString::fromStdString(path.string()));
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_EQ(app.model().single.file_path(), path.string());
    // The path is in the model as soon as Return is handled, but the rows arrive later, so the
    // cells may be compared only after this wait.
    ASSERT_TRUE(wait_for_preview());
    EXPECT_EQ(preview_texts(), (Rows{{"<b>x</b>", "a&b"}, {"1", "2"}}));
    // text() returns the raw string in either format, so the comparison above would pass even if
    // the label drew a bold x. Only the format shows that markup from a file is not interpreted.
    EXPECT_EQ(app.single_view().cells()[0][0]->textFormat(), Qt::PlainText);

    // Clearing needs no wait: the sample is expected back as soon as the click returns.
    QTest::mouseClick(find<QPushButton>("btn_clear"), Qt::LeftButton);
    EXPECT_EQ(entry->text(), "");
    EXPECT_EQ(preview_texts()[0][0], "Name");
}

// A share that does not answer: the window stays usable while the first file is read, shows the
// sample meanwhile, and only the file named last reaches the cells.
TEST_F(DashboardTest, ASecondFileTypedWhileTheFirstIsReadIsTheOneShown) {
    auto held = std::make_shared<test_support::HeldPreviewReader>(false);
    // The lambda keeps its own share of the held reader, so that object lives as long as any copy
    // of the callback does.
    preview_reader = [held, read = held->reader()](
                         const std::string& path, const config::ConversionSettings& settings,
                         const std::stop_token& stop) { return read(path, settings, stop); };
    auto& app = open_window(R"({"design_id": "blue_std"})");
    const Rows sample = preview_texts();
    std::vector<Rows> painted;
    // Takes a copy of the cells at each built preview, so rows that were shown only briefly are
    // caught too. The callback refers to a local vector, which must therefore outlive the window.
    app.model().single.on_preview_built([&] { painted.push_back(preview_texts()); });
    auto* entry = find<QLineEdit>("file_entry");
    entry->setFocus();
    QTest::keyClicks(entry, QString::fromStdString(write_csv("slow.csv", "a;b\n1;2\n").string()));
    QTest::keyClick(entry, Qt::Key_Return);
    // The first read has now begun and is being held, so the sample seen next is what the window
    // shows during a read, not before one.
    ASSERT_TRUE(held->wait_for_reads(1));
    EXPECT_EQ(preview_texts(), sample);

    // Meanwhile the design menu answers at once and paints the sample in the new design.
    find<QComboBox>("combo_design")->textActivated("Rot Mittel 3");
    EXPECT_EQ(app.single_view().cells()[0][0]->palette().color(QPalette::Window),
              QColor("#C0504D"));

    // Without the selection the second path would be typed into the first one instead of replacing
    // it.
    entry->selectAll();
    QTest::keyClicks(entry, QString::fromStdString(write_csv("next.csv", "x;y\n3;4\n").string()));
    QTest::keyClick(entry, Qt::Key_Return);
    ASSERT_TRUE(held->wait_for_reads(2));
    // Releases only the first read. The second is still held, so any change of the cells from here
    // until the next release could only come from the outdated file.
    held->let_go(1);
    ASSERT_TRUE(wait_until([&] { return held->ended() == 1; }));
    QTest::qWait(20);  // what the first read delivered is handled meanwhile
    EXPECT_EQ(preview_texts(), sample);
    // The end of the outdated read must not end the reading state, since the read that counts is
    // still pending.
    EXPECT_TRUE(app.model().single.reading_preview());

    held->let_go(2);
    ASSERT_TRUE(wait_for_preview());
    EXPECT_EQ(preview_texts(), (Rows{{"x", "y"}, {"3", "4"}}));
    // The design picked during the read also applies to the rows that arrive afterwards.
    EXPECT_EQ(app.single_view().cells()[0][0]->palette().color(QPalette::Window),
              QColor("#C0504D"));
    for (const auto& rows : painted) {
        EXPECT_NE(rows, (Rows{{"a", "b"}, {"1", "2"}}));
    }
    window.reset();  // before `painted` goes: the entry commits once more as the window closes
}

// One data row holds a date, a negative amount with a decimal comma and a word, so a single file
// covers both alignments.
TEST_F(DashboardTest, NumbersAndDatesSitRightAsInTheSheetAndTextLeft) {
    auto& app = open_window();
    auto* entry = find<QLineEdit>("file_entry");
    entry->setFocus();
    QTest::keyClicks(
        entry, QString::fromStdString(
                   write_csv("bank.csv", "Tag;Betrag;Notiz\n02.01.2024;-84,00;x\n").string()));
    QTest::keyClick(entry, Qt::Key_Return);
    ASSERT_TRUE(wait_for_preview());
    const auto& cells = app.single_view().cells();
    ASSERT_EQ(cells.size(), 2u);
    // A label's alignment also carries vertical flags; masking with the two horizontal ones leaves
    // just the side to compare.
    const Qt::Alignment horizontal = Qt::AlignLeft | Qt::AlignRight;
    EXPECT_EQ(cells[0][1]->alignment() & horizontal, Qt::AlignLeft);  // the header is text
    EXPECT_EQ(cells[1][0]->alignment() & horizontal, Qt::AlignRight);
    EXPECT_EQ(cells[1][1]->alignment() & horizontal, Qt::AlignRight);
    EXPECT_EQ(cells[1][2]->alignment() & horizontal, Qt::AlignLeft);
    // Being treated as a number affects the side only: the text keeps the comma and both decimals
    // as written in the file.
    EXPECT_EQ(cells[1][1]->text(), "-84,00");
}

TEST_F(DashboardTest, PreviewPaintsTheDesignInForceAndUnderlinesAFrozenHeader) {
    auto& app = open_window(R"({"design_id": "red", "freeze_top_row": true})");
    const auto& cells = app.single_view().cells();
    EXPECT_EQ(cells[0][0]->palette().color(QPalette::Window), QColor("#C0504D"));
    // Row 0 is the header, so index 2 is the second data row, which takes the design's band
    // colour.
    EXPECT_EQ(cells[2][3]->palette().color(QPalette::Window), QColor("#F2DCDB"));
    EXPECT_TRUE(cells[0][0]->font().bold());
    EXPECT_TRUE(cells[0][0]->font().underline());
    EXPECT_FALSE(cells[1][0]->font().bold());

    // The switch is clicked with a real mouse event, so the settings view is brought to the front
    // first.
    app.model().window.select_view(dashboard::View::Settings);
    QTest::mouseClick(find<gui::SwitchButton>("sw_freeze"), Qt::LeftButton);
    // Bold belongs to the header itself, while the underline stands for freezing, so only the
    // underline goes.
    EXPECT_TRUE(cells[0][0]->font().bold());
    EXPECT_FALSE(cells[0][0]->font().underline());
    EXPECT_EQ(app.model().window.dictionary()["freeze_top_row"], false);
}

// With no design chosen, the row colours come from the appearance. The checks follow the change
// directly, without running the event loop, and expect background and text to switch together.
TEST_F(DashboardTest, DarkAppearanceRepaintsTheRowsAtOnce) {
    auto& app = open_window(R"({"design_id": "none", "appearance_mode": "Light"})");
    const auto& cells = app.single_view().cells();
    EXPECT_EQ(cells[1][0]->palette().color(QPalette::Window), QColor("#FFFFFF"));
    EXPECT_EQ(cells[1][0]->palette().color(QPalette::WindowText), QColor(Qt::black));
    ASSERT_TRUE(app.model().window.change_appearance("Dark"));
    EXPECT_EQ(cells[1][0]->palette().color(QPalette::Window), QColor("#2B2B2B"));
    // The dark appearance shades alternate rows: the second data row differs from the first.
    EXPECT_EQ(cells[2][0]->palette().color(QPalette::Window), QColor("#202020"));
    EXPECT_EQ(cells[1][0]->palette().color(QPalette::WindowText), QColor(Qt::white));
}

TEST_F(DashboardTest, DesignMenuAndCustomEntryFollowTheDesignInForce) {
    auto& app = open_window();
    auto* combo = find<QComboBox>("combo_design");
    auto* custom = find<QLineEdit>("entry_custom_design");
    // Qt emits textActivated for a user's choice, not when code sets the current text, so the test
    // emits the signal itself to act as the user.
    combo->textActivated("Grün Mittel 4");
    EXPECT_EQ(app.model().window.dictionary()["design_id"], "green");
    EXPECT_EQ(app.single_view().cells()[0][0]->palette().color(QPalette::Window),
              QColor("#9BBB59"));

    combo->textActivated("Benutzerdefiniert...");
    // isVisibleTo asks whether the entry would show if the window did, so the answer does not
    // depend on the window being on screen.
    EXPECT_TRUE(custom->isVisibleTo(&app));
    custom->setFocus();
    custom->selectAll();
    QTest::keyClicks(custom, "TableStyleDark 9");
    QTest::keyClick(custom, Qt::Key_Return);
    EXPECT_EQ(app.model().window.dictionary()["custom_design"], "TableStyleDark 9");

    // A named design hides the entry but must not discard the name typed there; choosing the
    // custom item again brings it back.
    combo->textActivated("Orange Mittel 7");
    EXPECT_FALSE(custom->isVisibleTo(&app));
    combo->textActivated("Benutzerdefiniert...");
    EXPECT_EQ(custom->text(), "TableStyleDark 9");

    // A design whose save fails is put back on the menu too.
    fs::remove(base / "config.json");
    // A folder under the settings file's name makes writing that file fail.
    fs::create_directory(base / "config.json");
    combo->textActivated("Rot Mittel 3");
    EXPECT_EQ(combo->currentText(), "Benutzerdefiniert...");
    // The failed save is reported once, not once for the save and again for resetting the menu.
    EXPECT_EQ(dialogs.boxes.size(), 1u);
}

// The style joins the catalogue before the window opens and is then chosen by its German name. Its
// colours include a transparent row and a number where a colour string belongs.
TEST_F(DashboardTest, CustomFileDesignPaintsItsOwnColours) {
    catalogue.push_back(styles::custom_style_from_json(json{{"name_de", "Hausfarben"},
                                                            {"name_en", "House colours"},
                                                            {"colors",
                                                             {{"header_bg", "#102030"},
                                                              {"header_fg", "#FFFFFF"},
                                                              {"row_norm", "transparent"},
                                                              {"row_alt", 7},
                                                              {"row_fg", "#00FF00"}}}}));
    auto& app = open_window();
    find<QComboBox>("combo_design")->textActivated("Hausfarben");
    EXPECT_EQ(app.model().window.dictionary()["design_id"], "custom");
    // A style from the catalogue is also stored under the id "custom", yet the free-text entry
    // stays hidden, so the id alone does not decide whether it shows.
    EXPECT_FALSE(find<QWidget>("entry_custom_design")->isVisibleTo(&app));
    const auto& cells = app.single_view().cells();
    EXPECT_EQ(cells[0][0]->palette().color(QPalette::Window), QColor("#102030"));
    // A transparent row is left unfilled, so whatever lies behind the cell shows through, while
    // its text still takes row_fg.
    EXPECT_FALSE(cells[1][0]->autoFillBackground());
    EXPECT_EQ(cells[1][0]->palette().color(QPalette::WindowText), QColor("#00FF00"));
    // An odd value leaves the view usable: a colour is shown and the text rule falls to row_fg.
    EXPECT_EQ(cells[2][0]->palette().color(QPalette::WindowText), QColor("#00FF00"));
}

}  // namespace
}  // namespace gui_test
