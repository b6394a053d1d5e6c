// The single view's rules: what the preview reads and cuts, how each row is painted, the design
// menu, and converting with its checks and boxes.
#include <gtest/gtest.h>

#include "dashboard_fixture.hpp"
#include "support/recording_desktop.hpp"

namespace dashboard_test {
namespace {

using json = nlohmann::ordered_json;
using Rows = std::vector<std::vector<std::string>>;
using dashboard::BoxKind;
using dashboard::RowPaint;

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
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST_F(DashboardModelTest, PreviewShowsWhatTheFileHolds) {
    struct Case {
        const char* name;
        std::string csv;
        Rows shown;
    };
    const Case cases[] = {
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
        {"empty file gives the sample", "", SAMPLE},
        // The shapes the conversion reads: the preview shows the same table.
        {"lines about the export above the table",
         "Konto;4711\n\nZeitraum;Januar\n\nDatum;Text;Art;Konto;Notiz\na;b;c;d;e\n",
         {{"Datum", "Text", "Art", "Konto", "Notiz"}, {"a", "b", "c", "d", "e"}}},
        {"no header row",
         "1;Anna;5\n2;Bernd;6\n",
         {{"Column1", "Column2", "Column3"}, {"1", "Anna", "5"}, {"2", "Bernd", "6"}}},
        {"two tables: the first", "A;B\n1;2\n\nC;D;E\nx;y;z\n", {{"A", "B"}, {"1", "2"}}},
        {"a delimiter ending every line, a repeated header",
         "Name;Ort;\nAnna;Berlin;\nName;Ort;\nBernd;Köln;\n",
         {{"Name", "Ort"}, {"Anna", "Berlin"}, {"Bernd", "Köln"}}},
    };
    auto& single = open(R"({"header_cleaning": true})").single;
    EXPECT_EQ(single.preview_cells(), SAMPLE);  // as the window opens
    for (const auto& c : cases) {
        single.set_file_path(write_csv("case.csv", c.csv));
        single.commit_file_path();
        wait_for_preview();
        EXPECT_EQ(single.preview_cells(), c.shown) << c.name;
    }
}

TEST_F(DashboardModelTest, PreviewFallsBackToTheSampleWithoutAUsableFile) {
    auto& single = open(R"({"encoding_override": "UTF-8"})").single;
    for (const std::string& path :
         {write_csv("notes.txt", "a;b\n1;2\n"), (base / "missing.csv").string(), std::string()}) {
        single.set_file_path(path);
        single.commit_file_path();
        wait_for_preview();
        EXPECT_EQ(single.preview_cells(), SAMPLE) << path;
    }
    // Unreadable in the encoding the settings fix: logged, sample shown, no box.
    single.set_file_path(write_csv("broken.csv", "a;b\n\xff\xfe;1\n"));
    single.commit_file_path();
    wait_for_preview();
    EXPECT_EQ(single.preview_cells(), SAMPLE);
    EXPECT_TRUE(interaction.boxes.empty());
    const auto log = base.log_entries();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "ERROR - Vorschau-Fehler: Datei nicht als UTF-8 lesbar (Kodierung "
                        "eingestellt): Zeile 2, Byte 0xFF"),
              log.end());
}

TEST_F(DashboardModelTest, ChoosingAnOverrideSavesItThenReadsThePreviewAgain) {
    auto& dashboard = open();
    dashboard.single.set_file_path(write_csv("data.csv", "a,b;c\n1,2;3\n"));
    dashboard.single.commit_file_path();
    wait_for_preview();
    for (const auto& [entry, shown] :
         {std::pair<std::string, Rows>{"Semikolon (;)", {{"a,b", "c"}, {"1,2", "3"}}},
          std::pair<std::string, Rows>{"Komma (,)", {{"a", "b;c"}, {"1", "2;3"}}}}) {
        dashboard.settings.choose_override(&config::StoredSettings::delimiter_override, entry);
        EXPECT_EQ(saved()["delimiter_override"], entry);
        wait_for_preview();
        EXPECT_EQ(dashboard.single.preview_cells(), shown) << entry;
    }
}

TEST_F(DashboardModelTest, PreviewShowsNumbersAndDatesAsTheSheetDoesAndTheSwitchTurnsItOff) {
    using Flags = std::vector<std::vector<bool>>;
    auto& dashboard = open();
    dashboard.single.set_file_path(write_csv("bank.csv",
                                             "Buchungstag;Betrag;PLZ;Notiz\n"
                                             "02.01.2024;-84,00;01067;k.A.\n"
                                             "3.1.2024;3.250,00;80331;12,5 %\n"));
    dashboard.single.commit_file_path();
    wait_for_preview();
    // Typed values show as the file wrote them, placed as a sheet places numbers; the postcodes
    // are codes and stay text, and so does what does not read under its column's rule.
    const Rows shown = {{"Buchungstag", "Betrag", "PLZ", "Notiz"},
                        {"02.01.2024", "-84,00", "01067", "k.A."},
                        {"3.1.2024", "3.250,00", "80331", "12,5 %"}};
    EXPECT_EQ(dashboard.single.preview_cells(), shown);
    EXPECT_EQ(dashboard.single.preview_values(), (Flags{{false, false, false, false},
                                                        {true, true, false, false},
                                                        {true, true, false, true}}));

    dashboard.settings.set_value_detection(false);
    EXPECT_EQ(saved()["detect_values"], false);
    wait_for_preview();
    EXPECT_EQ(dashboard.single.preview_cells(), shown);
    EXPECT_EQ(dashboard.single.preview_values(), Flags(3, std::vector<bool>(4, false)));
}

// The preview decides as the conversion does: the file's delimiter settles the point of a column
// of three decimals, the blanks around a number go, a decimal shows without its leading digit.
TEST_F(DashboardModelTest, PreviewTypesWhatTheFileSettlesAsTheSheetDoes) {
    using Flags = std::vector<std::vector<bool>>;
    auto& dashboard = open();
    dashboard.single.set_file_path(write_csv("kurse.csv",
                                             "Kurs,Menge,Anteil\n"
                                             "45.125,\" 3088\",.5\n"
                                             "12.500,12,-.62\n"));
    dashboard.single.commit_file_path();
    wait_for_preview();
    EXPECT_EQ(
        dashboard.single.preview_cells(),
        (Rows{{"Kurs", "Menge", "Anteil"}, {"45.125", "3088", ".5"}, {"12.500", "12", "-.62"}}));
    EXPECT_EQ(dashboard.single.preview_values(),
              (Flags{{false, false, false}, {true, true, true}, {true, true, true}}));
}

TEST(PreviewRowPaint, FollowsTheTextColourRule) {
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
    struct Case {
        const char* name;
        json colors;
        bool dark;
        std::size_t row;
        std::optional<std::uint32_t> background;
        std::uint32_t text;
    };
    const Case cases[] = {
        {"brightness exactly 130 is white", rows("#828282"), false, 1, 0x828282, 0xFFFFFF},
        {"brightness above 130 is black", rows("#838383"), false, 1, 0x838383, 0x000000},
        {"hex digits in either case", rows("#fFfFfF"), false, 1, 0xFFFFFF, 0x000000},
        {"none, light, odd row", none, false, 1, 0xFFFFFF, 0x000000},
        {"none, light, even row", none, false, 2, 0xF5F5F5, 0x000000},
        {"none, dark, odd row", none, true, 1, 0x2B2B2B, 0xFFFFFF},
        {"none, dark, even row", none, true, 4, 0x202020, 0xFFFFFF},
        {"none, dark, header", none, true, 0, 0x3A3A3A, 0xFFFFFF},
        {"transparent without row_fg", rows("transparent"), false, 1, std::nullopt, 0x000000},
        {"transparent with row_fg", with_fg, false, 1, std::nullopt, 0x123456},
        {"named background uses row_fg by appearance", named_fg, true, 1, 0x7F7F7F, 0xE5E5E5},
        {"a number leaves the default colour", rows(42), false, 1, 0xFFFFFF, 0x000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RowPaint paint = dashboard::preview_row_paint(c.colors, c.row, c.dark, false);
        EXPECT_EQ(paint.background, c.background);
        EXPECT_EQ(paint.text, c.text);
    }
    // Only the header is bold, and underlined exactly while the top row is frozen.
    const json& map = rows("#FFFFFF");
    EXPECT_EQ(dashboard::preview_row_paint(map, 0, false, true),
              (RowPaint{0x444444, 0xFFFFFF, true, true}));
    EXPECT_EQ(dashboard::preview_row_paint(map, 0, false, false),
              (RowPaint{0x444444, 0xFFFFFF, true, false}));
    EXPECT_EQ(dashboard::preview_row_paint(map, 1, false, true),
              (RowPaint{0xFFFFFF, 0x000000, false, false}));
}

TEST_F(DashboardModelTest, PreviewPaintFollowsDesignFreezeAndAppearanceAtOnce) {
    auto& dashboard = open(R"({"design_id": "red", "appearance_mode": "Light"})");
    auto paint = dashboard.single.preview_paint();
    ASSERT_EQ(paint.size(), SAMPLE.size());
    EXPECT_EQ(paint[0].background, 0xC0504D);
    EXPECT_EQ(paint[2].background, 0xF2DCDB);
    EXPECT_TRUE(paint[0].underline);

    int changes = 0;
    dashboard.single.on_changed([&] { ++changes; });
    dashboard.settings.set_switch(&config::StoredSettings::freeze_top_row, false);
    EXPECT_FALSE(dashboard.single.preview_paint()[0].underline);
    EXPECT_EQ(saved()["freeze_top_row"], false);

    dashboard.single.choose_design("Kein Design");
    ASSERT_TRUE(dashboard.window.change_appearance("Dark"));
    paint = dashboard.single.preview_paint();
    EXPECT_EQ(paint[1], (RowPaint{0x2B2B2B, 0xFFFFFF, false, false}));
    EXPECT_EQ(paint[2], (RowPaint{0x202020, 0xFFFFFF, false, false}));
    EXPECT_GE(changes, 3);
}

TEST_F(DashboardModelTest, DesignMenuShowsTheDesignInForceAndTheCustomEntryWithIt) {
    struct Case {
        const char* config;
        const char* shown;
        bool custom_entry;
    };
    const Case cases[] = {
        {R"({"design_id": "no_such_design"})", "Blau Hell 9", false},
        {R"({"design_id": 5})", "Blau Hell 9", false},
        {R"({"design_id": "custom_input"})", "Benutzerdefiniert...", true},
        {R"({"design_id": "green", "language": "en"})", "Green Medium 4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        auto& single = open(c.config).single;
        EXPECT_EQ(single.design_shown(), c.shown);
        EXPECT_EQ(single.custom_entry_visible(), c.custom_entry);
    }
}

TEST_F(DashboardModelTest, ChoosingADesignSavesItAndTheCustomNameIsKept) {
    auto& dashboard = open();
    auto& single = dashboard.single;
    single.choose_design("Grün Mittel 4");
    EXPECT_EQ(saved()["design_id"], "green");
    EXPECT_EQ(single.preview_paint()[0].background, 0x9BBB59);

    single.choose_design("Benutzerdefiniert...");
    EXPECT_TRUE(single.custom_entry_visible());
    single.set_custom_design_text("TableStyleDark 9");
    single.commit_custom_design();
    EXPECT_EQ(saved()["custom_design"], "TableStyleDark 9");
    single.choose_design("Orange Mittel 7");
    EXPECT_FALSE(single.custom_entry_visible());
    EXPECT_EQ(single.custom_design_text(), "TableStyleDark 9");

    // A design whose save fails is put back, and so is the menu.
    make_settings_file_unwritable();
    single.choose_design("Grün Mittel 4");
    EXPECT_EQ(single.design_shown(), "Orange Mittel 7");
    EXPECT_EQ(dashboard.window.settings().design_id, "orange");
    EXPECT_EQ(interaction.boxes.size(), 1u);
}

TEST_F(DashboardModelTest, CustomFileWithoutNamesIsListedTwiceAndBothPickTheTypedDesign) {
    catalogue.push_back(styles::custom_style_from_json(json::object()));
    auto& single = open().single;
    const auto names = single.design_names();
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names[8], "Benutzerdefiniert...");
    EXPECT_EQ(names[9], "Benutzerdefiniert...");
    single.choose_design(names[9]);
    EXPECT_EQ(saved()["design_id"], "custom_input");
}

TEST_F(DashboardModelTest, ConvertChecksThePathThenConvertsWithTheWindowsSettings) {
    test_support::RecordingDesktop desktop;
    platform::ScopedDesktop installed(desktop);
    auto& single = open(R"({"auto_open_explorer": false, "design_id": "custom_input"})").single;
    const std::string csv = write_csv("data.csv", "a;b\n1;2\n");
    struct Case {
        std::string path;
        BoxKind kind;
        std::string title;
        std::string text;
    };
    const Case cases[] = {
        {"", BoxKind::Warning, "Hinweis", "Bitte wählen Sie zuerst eine existierende Datei aus."},
        {(base / "missing.csv").string(), BoxKind::Warning, "Hinweis",
         "Bitte wählen Sie zuerst eine existierende Datei aus."},
        {write_csv("notes.txt", "a\n"), BoxKind::Error, "Fehler",
         "Bitte wählen Sie eine gültige CSV-Datei aus."},
        {csv, BoxKind::Information, "Erfolg", "Datei erfolgreich konvertiert!\n\ndata.xlsx"},
    };
    single.set_custom_design_text("TableStyleLight 3");  // typed, not committed
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        interaction.boxes.clear();
        single.set_file_path(c.path);
        single.convert();
        if (single.converting()) {
            single.convert();  // a second one meanwhile is not started
            EXPECT_TRUE(interaction.run_events_until([&] { return !single.converting(); }));
        }
        ASSERT_EQ(interaction.boxes.size(), 1u);
        EXPECT_EQ(interaction.boxes[0].kind, c.kind);
        EXPECT_EQ(interaction.boxes[0].title, c.title);
        EXPECT_EQ(interaction.boxes[0].text, c.text);
    }
    EXPECT_TRUE(fs::exists(base / "data.xlsx"));
    EXPECT_EQ(saved()["custom_design"], "TableStyleLight 3");
}

TEST_F(DashboardModelTest, BrowsingAndDroppingNameTheFile) {
    auto& dashboard = open();
    auto& single = dashboard.single;
    const std::string first = write_csv("first.csv", "x;y\n1;2\n");
    interaction.answer(std::nullopt);
    single.browse_file();
    interaction.answer(write_csv("notes.txt", "x\n"));
    single.browse_file();
    EXPECT_EQ(single.file_path(), "");
    ASSERT_EQ(interaction.boxes.size(), 1u);
    EXPECT_EQ(interaction.boxes[0].text, "Bitte wählen Sie eine gültige CSV-Datei aus.");
    EXPECT_EQ(interaction.filters[0][0], (dashboard::FileFilter{"CSV Dateien", "*.csv"}));
    EXPECT_EQ(interaction.filters[0][1].name, "Alle Dateien");

    interaction.answer(first);
    single.browse_file();
    wait_for_preview();
    EXPECT_EQ(single.preview_cells().front(), (std::vector<std::string>{"x", "y"}));
    single.clear_file();
    EXPECT_EQ(single.preview_cells(), SAMPLE);

    // Dropped while the single view is shown: the first file, and one box when there were more.
    interaction.boxes.clear();
    dashboard.receive_drop({first, write_csv("second.csv", "a\n")});
    EXPECT_EQ(single.file_path(), first);
    ASSERT_EQ(interaction.boxes.size(), 1u);
    EXPECT_EQ(interaction.boxes[0].title, "Hinweis");
    EXPECT_EQ(interaction.boxes[0].text.rfind("Im Einzel-Modus wurde nur die erste Datei", 0), 0u);
}

TEST(CutCellText, CountsCharactersNotBytes) {
    EXPECT_EQ(dashboard::cut_cell_text(repeated("€", 30)), repeated("€", 30));
    EXPECT_EQ(dashboard::cut_cell_text(repeated("€", 31)), repeated("€", 27) + "...");
    EXPECT_EQ(dashboard::cut_cell_text(""), "");
}

}  // namespace
}  // namespace dashboard_test
