#include "batch/merge_append.hpp"

#include "merge_fixture.hpp"

namespace {

using namespace batch_test;
using Call = test_support::RecordingDesktop::Call;
using Rows = std::vector<std::vector<std::string>>;

TEST_F(BatchModuleTest, AppendOfEqualColumnsStacksAllRowsInListOrderUnderOneHeader) {
    const std::vector<std::string> inputs = {
        write_csv("jan.csv", "Datum;Betrag\n2024-01-02;10\n2024-01-05;20\n").string(),
        write_csv("feb.csv", "Datum,Betrag\n2024-02-01,30\n").string(),
        write_csv("mar.csv", "Datum;Betrag\n2024-03-09;40\n2024-03-10;1.250,00\n").string(),
    };
    const auto target = (files_ / "alle.xlsx").string();
    ProgressRecord progress;

    EXPECT_EQ(batch::merge_append(inputs, target, config::Settings::object(), progress.callback()),
              target);

    EXPECT_EQ(progress.calls, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_TRUE(progress.all_on_caller_thread);
    EXPECT_EQ(desktop_.calls(), (std::vector<Call>{{Kind::Reveal, target, ""}}));
    const auto read_line = [](const std::string& input, const std::string& delimiter) {
        return "INFO - CSV gelesen: Kodierung UTF-8 (erkannt), Trennzeichen " + delimiter +
               " (erkannt): " + input;
    };
    EXPECT_EQ(entries_but_column_types(),
              (std::vector<std::string>{read_line(inputs[0], "Semikolon (;)"),
                                        read_line(inputs[1], "Komma (,)"),
                                        read_line(inputs[2], "Semikolon (;)"),
                                        "INFO - Merged (Append) Excel-Datei erstellt: " + target}));
    const auto sheets = sheets_of(target);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]["name"], "Merged Data");
    // Each input's own values decide: the third file's amounts have a decimal comma.
    EXPECT_EQ(values_of(sheets[0]), (Rows{{"Datum", "Betrag"},
                                          {"2024-01-02 00:00:00", "10"},
                                          {"2024-01-05 00:00:00", "20"},
                                          {"2024-02-01 00:00:00", "30"},
                                          {"2024-03-09 00:00:00", "40"},
                                          {"2024-03-10 00:00:00", "1250.0"}}));
    EXPECT_EQ(sheets[0]["tables"][0]["ref"], "A1:B6");
    EXPECT_EQ(sheets[0]["freeze"], "A2");
}

TEST_F(BatchModuleTest, AppendLinesUpDifferingColumnsByNameAndWarnsAboutEachOddInput) {
    const std::vector<std::string> inputs = {
        write_csv("a.csv", "id;name\n1;Anna\n").string(),
        write_csv("b.csv", "name;stadt\nBen;Bonn\n").string(),
        write_csv("c.csv", "ganz;anders\nx;y\n").string(),
        write_csv("d.csv", "id;name\n2;Dora\n").string(),
    };
    const auto target = (files_ / "alle.xlsx").string();

    EXPECT_EQ(batch::merge_append(inputs, target,
                                  config::Settings::parse(R"({"auto_open_explorer": false})")),
              target);

    EXPECT_EQ(values_of(sheets_of(target)[0]), (Rows{{"id", "name", "stadt", "ganz", "anders"},
                                                     {"1", "Anna", "", "", ""},
                                                     {"", "Ben", "Bonn", "", ""},
                                                     {"", "", "", "x", "y"},
                                                     {"2", "Dora", "", "", ""}}));
    const std::string warning =
        "WARNING - Spalten weichen von der ersten Datei ab, nach Spaltennamen ausgerichtet: ";
    EXPECT_TRUE(logged(warning + inputs[1]));
    EXPECT_TRUE(logged(warning + inputs[2]));
    EXPECT_FALSE(logged(warning + inputs[3]));
}

// "Name" and "NAME" were two columns of the merged table (the second renamed "NAME2") although the
// Excel table treats them as one name.
TEST_F(BatchModuleTest, AppendLinesUpColumnNamesIgnoringLetterCase) {
    const std::vector<std::string> inputs = {
        write_csv("a.csv", "Name;Größe\nAnna;1\n").string(),
        write_csv("b.csv", "NAME;GRÖSSE;größe\nBen;2;3\n").string(),
    };
    const auto target = (files_ / "alle.xlsx").string();

    EXPECT_EQ(batch::merge_append(inputs, target,
                                  config::Settings::parse(R"({"auto_open_explorer": false})")),
              target);

    // Excel folds "ß" and "SS" apart, so "GRÖSSE" is a name of its own.
    EXPECT_EQ(values_of(sheets_of(target)[0]),
              (Rows{{"Name", "Größe", "GRÖSSE"}, {"Anna", "1", ""}, {"Ben", "3", "2"}}));
    EXPECT_TRUE(logged(
        "WARNING - Spalten weichen von der ersten Datei ab, nach Spaltennamen ausgerichtet: " +
        inputs[1]));
}

// Cleaning happens per input before the stacking, so " id" and "id" become one column.
TEST_F(BatchModuleTest, AppendStacksTheCleanedColumnNames) {
    const std::vector<std::string> inputs = {
        write_csv("a.csv", " id;wert\n1;x\n").string(),
        write_csv("b.csv", "id;wert\n2;y\n").string(),
    };
    const auto target = (files_ / "alle.xlsx").string();
    struct Case {
        const char* config;
        Rows rows;
    };
    const Case cases[] = {
        {R"({"auto_open_explorer": false})", {{"id", "wert"}, {"1", "x"}, {"2", "y"}}},
        {R"({"auto_open_explorer": false, "header_cleaning": false})",
         {{" id", "wert", "id"}, {"1", "x", ""}, {"", "y", "2"}}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(batch::merge_append(inputs, target, config::Settings::parse(c.config)), target)
            << c.config;
        EXPECT_EQ(values_of(sheets_of(target)[0]), c.rows) << c.config;
    }
}

// Each bank export's account lines stood above its table; the merged workbook held none of them,
// so nobody could tell which account a row came from.
TEST_F(BatchModuleTest, AppendKeepsEachInputsLinesAboveItsTableInABlockUnderTheFileName) {
    const std::string table_head = "Datum;Betrag;Text;Saldo\n";
    const std::vector<std::string> inputs = {
        write_csv("jan.csv",
                  "Konto;12345\nZeitraum;Januar\n\n" + table_head + "02.01.;-12,50;Miete;100\n")
            .string(),
        write_csv("feb.csv", table_head + "01.02.;5,00;Zins;105\n").string(),
        write_csv("mar.csv", "Konto;67890\n\n" + table_head + "09.03.;7,25;Zins;112\n").string(),
    };
    const auto target = (files_ / "alle.xlsx").string();

    ASSERT_EQ(batch::merge_append(inputs, target,
                                  config::Settings::parse(R"({"auto_open_explorer": false})")),
              target);

    const auto sheet = sheets_of(target)[0];
    EXPECT_EQ(values_of(sheet), (Rows{{"jan.csv", "", "", ""},
                                      {"Konto", "12345", "", ""},
                                      {"Zeitraum", "Januar", "", ""},
                                      {"mar.csv", "", "", ""},
                                      {"Konto", "67890", "", ""},
                                      {"", "", "", ""},
                                      {"Datum", "Betrag", "Text", "Saldo"},
                                      {"02.01.", "-12.5", "Miete", "100"},
                                      {"01.02.", "5.0", "Zins", "105"},
                                      {"09.03.", "7.25", "Zins", "112"}}));
    // Plain text above; the table below keeps its filter and frozen header.
    EXPECT_EQ(sheet["cells"][1][1][1], "s");
    ASSERT_EQ(sheet["tables"].size(), 1u);
    EXPECT_EQ(sheet["tables"][0]["ref"], "A7:D10");
    EXPECT_EQ(sheet["tables"][0]["autofilter"], true);
    EXPECT_EQ(sheet["freeze"], "A8");
    EXPECT_TRUE(
        logged("INFO - Zeilen vor der Tabelle stehen über der zusammengeführten Tabelle, "
               "je Datei ein Block unter ihrem Namen: " +
               inputs[0] + ", " + inputs[2]));
}

// An append merge has one header: a file's second table lines up by its own names, as a further
// input would, typed by its own values; its header line is no row, and the log says what became
// of the table the read found.
TEST_F(BatchModuleTest, AppendLinesUpAFilesLaterTablesByTheirOwnNames) {
    const std::vector<std::string> inputs = {
        write_csv("report.csv",
                  "Region;Umsatz\nNord;1,50\n\nProdukt;Menge;Region\nA;5;West\nB;7;Ost\n")
            .string(),
        write_csv("plain.csv", "Region;Umsatz\nSüd;2,00\n").string(),
    };
    const auto target = (files_ / "gesamt.xlsx").string();

    ASSERT_EQ(batch::merge_append(inputs, target,
                                  config::Settings::parse(R"({"auto_open_explorer": false})")),
              target);

    const auto sheet = sheets_of(target)[0];
    EXPECT_EQ(values_of(sheet), (Rows{{"Region", "Umsatz", "Produkt", "Menge"},
                                      {"Nord", "1.5", "", ""},
                                      {"West", "", "A", "5"},
                                      {"Ost", "", "B", "7"},
                                      {"Süd", "2.0", "", ""}}));
    ASSERT_EQ(sheet["tables"].size(), 1u);
    EXPECT_EQ(sheet["tables"][0]["ref"], "A1:D5");
    EXPECT_TRUE(
        logged("INFO - Weitere Tabellen der Datei (Kopfzeilen in Zeile 4) stehen in der "
               "zusammengeführten Tabelle statt als eigene Excel-Tabellen, nach ihren "
               "Spaltennamen ausgerichtet: " +
               inputs[0]));
    EXPECT_FALSE(
        logged("WARNING - Spalten weichen von der ersten Datei ab, nach Spaltennamen "
               "ausgerichtet: " +
               inputs[1]))
        << "the second file has the first table's columns";
}

TEST_F(BatchModuleTest, AppendWithAnUnreadableSecondInputLeavesTheTargetUntouched) {
    const std::vector<std::string> inputs = {
        write_csv("a.csv", "x\n1\n").string(),
        (files_ / "fehlt.csv").string(),
        write_csv("c.csv", "x\n3\n").string(),
    };
    const auto old_target = files_ / "alt.xlsx";
    const std::string older = std::string("PK\x03\x04", 4) + "alter Inhalt";  // a workbook's start
    test_support::write_file(old_target, older);

    for (const auto& target : {old_target, files_ / "neu.xlsx"}) {
        ProgressRecord progress;
        desktop_.clear();
        EXPECT_EQ(batch::merge_append(inputs, target.string(), config::Settings::object(),
                                      progress.callback()),
                  std::nullopt);
        EXPECT_EQ(progress.calls, (std::vector<std::pair<int, int>>{{1, 3}}));
        EXPECT_EQ(desktop_kinds(), std::vector<Kind>{Kind::ErrorBox});
    }
    EXPECT_EQ(test_support::read_file(old_target), older);
    EXPECT_FALSE(fs::exists(files_ / "neu.xlsx"));
    EXPECT_TRUE(logged(
        "ERROR - Fehler bei Merge-Append: Encoding-Erkennung fehlgeschlagen \u2013 keine lesbare "
        "Kodierung gefunden."));
}

}  // namespace
