// The single view's live preview: what it reads, how it cuts, how it paints.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "gui/preview_colors.hpp"
#include "gui_fixture.hpp"

namespace gui_test {
namespace {

using json = nlohmann::ordered_json;
using Rows = std::vector<std::vector<std::string>>;

const Rows SAMPLE = {
    {"Name", "Datum", "Betrag", "Status", "ID"},
    {"Jonas Feldberg", "2023-10-01", "1,250.00 €", "Bezahlt", "1001"},
    {"Marie Kessler", "2023-10-02", "840.50 €", "Offen", "1002"},
    {"Paul Hartmann", "2023-10-03", "2,100.00 €", "Bezahlt", "1003"},
    {"Sofie Brandt", "2023-10-04", "450.00 €", "Storniert", "1004"},
    {"Emil Krause", "2023-10-05", "3,400.20 €", "Bezahlt", "1005"},
};

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

struct ContentCase {
    const char* name;
    std::string csv;
    Rows shown;
};

TEST_F(DashboardTest, PreviewShowsWhatTheFileHolds) {
    const ContentCase cases[] = {
        {"header only", "a;b;c\n", {{"a", "b", "c"}}},
        {"three columns", "a;b;c\n1;2;3\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
        {"nine columns cut to six",
         "c1;c2;c3;c4;c5;c6;c7;c8;c9\n1;2;3;4;5;6;7;8;9\n",
         {{"c1", "c2", "c3", "c4", "c5", "c6"}, {"1", "2", "3", "4", "5", "6"}}},
        {"five data rows at most",
         "h\n1\n2\n3\n4\n5\n6\n7\n",
         {{"h"}, {"1"}, {"2"}, {"3"}, {"4"}, {"5"}}},
        {"30 characters whole, 31 cut by characters",
         "h;g\n" + repeated("ä", 30) + ";" + repeated("ö", 31) + "\n",
         {{"h", "g"}, {repeated("ä", 30), repeated("ö", 27) + "..."}}},
        {"header kept as read though cleaning is on",
         " Name ;x\n1;2\n",
         {{" Name ", "x"}, {"1", "2"}}},
        {"markup shown as typed", "<b>x</b>;a&b\n1;2\n", {{"<b>x</b>", "a&b"}, {"1", "2"}}},
        {"empty file gives the sample", "", SAMPLE},
    };
    auto& app = open_window(R"({"header_cleaning": true})");
    for (const auto& c : cases) {
        const auto path = write_csv("case.csv", c.csv);
        app.single_view()._build_preview_grid(path.string());
        EXPECT_EQ(preview_texts(), c.shown) << c.name;
    }
    EXPECT_EQ(app.single_view().grid_labels[0][0]->textFormat(), Qt::PlainText);
}

TEST_F(DashboardTest, PreviewFallsBackToTheSampleWithoutAUsableFile) {
    auto& app = open_window(R"({"encoding_override": "UTF-8"})");
    EXPECT_EQ(preview_texts(), SAMPLE);  // as the window opens

    const auto text_file = write_csv("notes.txt", "a;b\n1;2\n");
    auto* entry = find<QLineEdit>("file_entry");
    entry->setFocus();
    QTest::keyClicks(entry, QString::fromStdString(text_file.string()));
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_EQ(app.single_view().file_path_var.get(), text_file.string());
    EXPECT_EQ(preview_texts(), SAMPLE);

    const auto missing = base / "missing.csv";
    app.single_view()._build_preview_grid(missing.string());
    EXPECT_EQ(preview_texts(), SAMPLE);
    EXPECT_TRUE(dialogs.boxes.empty());

    // Unreadable in the encoding the settings fix: logged, sample shown, no box.
    const auto broken = write_csv("broken.csv", "a;b\n\xff\xfe;1\n");
    app.single_view()._build_preview_grid(broken.string());
    EXPECT_EQ(preview_texts(), SAMPLE);
    EXPECT_TRUE(dialogs.boxes.empty());
    const auto log = base.log_entries();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "ERROR - Vorschau-Fehler: Encoding-Erkennung fehlgeschlagen \u2013 keine "
                        "lesbare Kodierung gefunden."),
              log.end());
}

TEST_F(DashboardTest, PreviewReadsWithTheWindowsDelimiterChoice) {
    auto& app = open_window();
    const auto path = write_csv("data.csv", "a,b;c\n1,2;3\n");
    app.var_delimiter.set("Komma (,)");
    ASSERT_TRUE(app._save_config_delayed());
    app.single_view()._build_preview_grid(path.string());
    EXPECT_EQ(preview_texts(), (Rows{{"a", "b;c"}, {"1", "2;3"}}));
}

struct ColorCase {
    const char* name;
    json colors;
    bool dark;
    int row;
    std::optional<QColor> background;
    QColor text;
};

TEST(PreviewColors, FollowTheTextColourRule) {
    const json none = {{"header_bg", {"#E0E0E0", "#3A3A3A"}},
                       {"header_fg", {"#000000", "#FFFFFF"}},
                       {"row_norm", {"#FFFFFF", "#2B2B2B"}},
                       {"row_alt", {"#F5F5F5", "#202020"}}};
    auto rows = [](json norm, json alt = "#FFFFFF") {
        return json{{"header_bg", "#444444"},
                    {"header_fg", "#FFFFFF"},
                    {"row_norm", norm},
                    {"row_alt", alt}};
    };
    json with_fg = rows("transparent");
    with_fg["row_fg"] = "#123456";
    json named_fg = rows("gray50");
    named_fg["row_fg"] = {"gray10", "gray90"};
    const ColorCase cases[] = {
        {"brightness exactly 130 is white", rows("#828282"), false, 1, QColor("#828282"),
         Qt::white},
        {"brightness above 130 is black", rows("#838383"), false, 1, QColor("#838383"), Qt::black},
        {"hex digits in either case", rows("#fFfFfF"), false, 1, QColor("#FFFFFF"), Qt::black},
        {"none, light, odd row", none, false, 1, QColor("#FFFFFF"), Qt::black},
        {"none, light, even row", none, false, 2, QColor("#F5F5F5"), Qt::black},
        {"none, dark, odd row", none, true, 1, QColor("#2B2B2B"), Qt::white},
        {"none, dark, even row", none, true, 4, QColor("#202020"), Qt::white},
        {"none, dark, header", none, true, 0, QColor("#3A3A3A"), Qt::white},
        {"transparent without row_fg", rows("transparent"), false, 1, std::nullopt, Qt::black},
        {"transparent with row_fg", with_fg, false, 1, std::nullopt, QColor("#123456")},
        {"named background uses row_fg by appearance", named_fg, true, 1, QColor("#7F7F7F"),
         QColor("#E5E5E5")},
        {"short form is not read", rows("#FFF"), false, 1, std::nullopt, Qt::black},
        {"non-hex digits are not read", rows("#GGGGGG"), false, 1, std::nullopt, Qt::black},
        {"a number leaves the default colour", rows(42), false, 1, QColor("#FFFFFF"), Qt::black},
    };
    for (const auto& c : cases) {
        const auto colors = gui::preview_row_colors(c.colors, c.row, c.dark);
        if (c.background) {
            EXPECT_EQ(colors.background, c.background) << c.name;
        }
        EXPECT_EQ(colors.text, c.text) << c.name;
    }
    // Odd and short-form values that cannot be shown must still give some colour or none.
    EXPECT_FALSE(gui::preview_row_colors(rows("transparent"), 1, false).background.has_value());
}

TEST(PreviewColors, ColourMapThatIsNotAnObjectUsesTheDefault) {
    const auto& map = gui::preview_color_map(json("oops"));
    EXPECT_EQ(gui::preview_row_colors(map, 0, false).background, QColor("#4F81BD"));
    EXPECT_EQ(gui::preview_row_colors(map, 2, false).background, QColor("#DCE6F1"));
}

TEST_F(DashboardTest, PreviewPaintsTheDesignInForceAndUnderlinesAFrozenHeader) {
    auto& app = open_window(R"({"design_id": "red", "freeze_top_row": true})");
    const auto& cells = app.single_view().grid_labels;
    EXPECT_EQ(cells[0][0]->palette().color(QPalette::Window), QColor("#C0504D"));
    EXPECT_EQ(cells[2][3]->palette().color(QPalette::Window), QColor("#F2DCDB"));
    EXPECT_TRUE(cells[0][0]->font().bold());
    EXPECT_TRUE(cells[0][0]->font().underline());
    EXPECT_FALSE(cells[1][0]->font().bold());

    app.var_freeze.set(false);
    app.single_view()._on_freeze_toggle();
    EXPECT_TRUE(cells[0][0]->font().bold());
    EXPECT_FALSE(cells[0][0]->font().underline());
    EXPECT_EQ(app.config_data["freeze_top_row"], false);
}

TEST_F(DashboardTest, UnknownDesignShowsTheFirstRecord) {
    auto& app = open_window(R"({"design_id": "no_such_design"})");
    EXPECT_EQ(find<QComboBox>("combo_design")->currentText(), "Blau Hell 9");
    EXPECT_EQ(app.single_view().grid_labels[0][0]->palette().color(QPalette::Window),
              QColor("#5B9BD5"));
    EXPECT_FALSE(find<QWidget>("entry_custom_design")->isVisibleTo(&app));
}

TEST_F(DashboardTest, ChoosingADesignSavesItAndRecolours) {
    auto& app = open_window();
    auto* combo = find<QComboBox>("combo_design");
    auto* custom = find<QLineEdit>("entry_custom_design");
    combo->textActivated("Grün Mittel 4");
    EXPECT_EQ(app.config_data["design_id"], "green");
    EXPECT_EQ(app.single_view().grid_labels[0][0]->palette().color(QPalette::Window),
              QColor("#9BBB59"));
    EXPECT_NE(test_support::read_file(base / "config.json").find("\"green\""), std::string::npos);

    combo->textActivated("Benutzerdefiniert...");
    EXPECT_EQ(app.config_data["design_id"], "custom_input");
    EXPECT_TRUE(custom->isVisibleTo(&app));
    custom->setFocus();
    custom->selectAll();
    QTest::keyClicks(custom, "TableStyleDark 9");
    QTest::keyClick(custom, Qt::Key_Return);
    EXPECT_EQ(app.config_data["custom_design"], "TableStyleDark 9");

    combo->textActivated("Orange Mittel 7");
    EXPECT_FALSE(custom->isVisibleTo(&app));
    combo->textActivated("Benutzerdefiniert...");
    EXPECT_EQ(custom->text(), "TableStyleDark 9");
}

TEST_F(DashboardTest, CustomFileWithoutNamesIsListedTwiceAndBothPickTheTypedDesign) {
    catalogue.push_back(styles::custom_style_from_json(json::object()));
    auto& app = open_window();
    auto* combo = find<QComboBox>("combo_design");
    ASSERT_EQ(combo->count(), 10);
    EXPECT_EQ(combo->itemText(8), "Benutzerdefiniert...");
    EXPECT_EQ(combo->itemText(9), "Benutzerdefiniert...");
    combo->setCurrentIndex(9);
    combo->textActivated(combo->itemText(9));
    EXPECT_EQ(app.config_data["design_id"], "custom_input");
}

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
    EXPECT_EQ(app.config_data["design_id"], "custom");
    EXPECT_FALSE(find<QWidget>("entry_custom_design")->isVisibleTo(&app));
    const auto& cells = app.single_view().grid_labels;
    EXPECT_EQ(cells[0][0]->palette().color(QPalette::Window), QColor("#102030"));
    EXPECT_FALSE(cells[1][0]->autoFillBackground());
    EXPECT_EQ(cells[1][0]->palette().color(QPalette::WindowText), QColor("#00FF00"));
    // An odd value leaves the view usable: a colour is shown and the text rule falls to row_fg.
    EXPECT_EQ(cells[2][0]->palette().color(QPalette::WindowText), QColor("#00FF00"));

    // Without colours: the file's defaults, a transparent first data row with black text.
    catalogue.back() = styles::custom_style_from_json(json{{"name_de", "Ohne Farben"}});
    app.single_view()._update_style_combo();
    find<QComboBox>("combo_design")->textActivated("Ohne Farben");
    EXPECT_FALSE(cells[1][0]->autoFillBackground());
    EXPECT_EQ(cells[1][0]->palette().color(QPalette::WindowText), QColor(Qt::black));
}

}  // namespace
}  // namespace gui_test
