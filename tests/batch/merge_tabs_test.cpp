#include "batch/merge_tabs.hpp"

#include "merge_fixture.hpp"

namespace {

using namespace batch_test;
using Call = test_support::RecordingDesktop::Call;
using Rows = std::vector<std::vector<std::string>>;

const std::string UNREADABLE =
    "Encoding-Erkennung fehlgeschlagen \u2013 keine lesbare Kodierung gefunden.";

TEST_F(BatchModuleTest, TabsMergeWritesOneStyledSheetPerInputThenRevealsOnce) {
    const std::vector<std::string> inputs = {
        write_csv("nord.csv", " Region ;Umsatz\nNord;100\n").string(),
        write_csv("sued.csv", "Region,Umsatz\nSüd,250.5\nSüd,004711\n").string(),
        write_csv("west.2024.csv", "Region\tUmsatz\nWest\t7\n").string(),
    };
    const auto target = (files_ / "gesamt.xlsx").string();
    const config::Settings config = config::Settings::parse(R"({"design_id": "darkblue"})");
    ProgressRecord progress;

    EXPECT_EQ(batch::merge_to_tabs(inputs, target, config, progress.callback()), target);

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
                                        read_line(inputs[2], "Tabulator"),
                                        "INFO - Merged (Tabs) Excel-Datei erstellt: " + target}));

    const auto sheets = sheets_of(target);
    ASSERT_EQ(sheets.size(), 3u);
    const std::vector<std::string> names = {"nord", "sued", "west.2024"};
    const std::vector<Rows> rows = {
        {{"Region", "Umsatz"}, {"Nord", "100"}},
        {{"Region", "Umsatz"}, {"Süd", "250.5"}, {"Süd", "004711"}},
        {{"Region", "Umsatz"}, {"West", "7"}},
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sheets[i]["name"], names[i]);
        EXPECT_EQ(values_of(sheets[i]), rows[i]) << names[i];
        ASSERT_EQ(sheets[i]["tables"].size(), 1u) << names[i];
        EXPECT_EQ(sheets[i]["tables"][0]["style"], "TableStyleDark2");
        EXPECT_EQ(sheets[i]["freeze"], "A2");
    }
    EXPECT_EQ(sheets[1]["tables"][0]["ref"], "A1:B3");
}

TEST_F(BatchModuleTest, TabsMergeStopsAtAFailingThirdInputAndKeepsTheSheetsBefore) {
    std::vector<std::string> inputs;
    for (const char* name : {"eins", "zwei", "drei", "vier", "fuenf"}) {
        inputs.push_back((files_ / (std::string(name) + ".csv")).string());
        if (std::string(name) != "drei") {
            write_csv(std::string(name) + ".csv", std::string("Spalte\n") + name + "\n");
        }
    }
    const auto target = (files_ / "merge.xlsx").string();
    ProgressRecord progress;

    EXPECT_EQ(batch::merge_to_tabs(inputs, target, config::Settings::object(), progress.callback()),
              std::nullopt);

    EXPECT_EQ(progress.calls, (std::vector<std::pair<int, int>>{{1, 5}, {2, 5}}));
    const std::string message = "Fehler bei Merge-Tabs: " + UNREADABLE;
    EXPECT_EQ(desktop_.calls(), (std::vector<Call>{{Kind::ErrorBox, message, "Fehler"}}))
        << "an error box and no reveal";
    EXPECT_TRUE(logged("ERROR - " + message));
    EXPECT_TRUE(logged("ERROR - Fehler: " + message));
    const auto entries = base_.log_entries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const std::string& e) {
        return e.ends_with(inputs[2]);
    })) << "the log names the input that failed";
    EXPECT_FALSE(std::any_of(entries.begin(), entries.end(),
                             [](const std::string& e) { return e.find("Merged") != e.npos; }));

    const auto sheets = sheets_of(target);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0]["name"], "eins");
    EXPECT_EQ(values_of(sheets[1]), (Rows{{"Spalte"}, {"zwei"}}));
}

// Nothing was finished, so there is nothing worth replacing the target's old content with.
TEST_F(BatchModuleTest, TabsMergeFailingAtTheFirstInputLeavesTheTargetAlone) {
    const auto target = files_ / "merge.xlsx";
    const std::string older = std::string("PK\x03\x04", 4) + "alter Inhalt";  // a workbook's start
    test_support::write_file(target, older);
    const auto good = write_csv("gut.csv", "a\n1\n").string();

    EXPECT_EQ(batch::merge_to_tabs({(files_ / "fehlt.csv").string(), good}, target.string(),
                                   config::Settings::object()),
              std::nullopt);

    EXPECT_EQ(test_support::read_file(target), older);
    EXPECT_EQ(test_support::folder_listing(files_.path()),
              (std::vector<std::string>{"gut.csv", "merge.xlsx"}));
}

// A file of several tables keeps them apart in a tabs merge as in its own workbook, while the
// merge streams its other inputs without holding them.
TEST_F(BatchModuleTest, TabsMergeKeepsSeveralTablesOfOneFileApart) {
    const std::vector<std::string> inputs = {
        write_csv("report.csv",
                  "Bericht\n\nRegion;Umsatz\nNord;1,50\nSüd;2,00\n\nProdukt;Menge\nA;5\nB;7\n")
            .string(),
        write_csv("plain.csv", "Produkt;Menge\nC;9\n").string(),
    };
    const auto target = (files_ / "gesamt.xlsx").string();

    ASSERT_EQ(batch::merge_to_tabs(inputs, target,
                                   config::Settings::parse(R"({"auto_open_explorer": false})")),
              target);

    const auto sheets = sheets_of(target);
    ASSERT_EQ(sheets.size(), 2u);
    ASSERT_EQ(sheets[0]["tables"].size(), 2u);
    EXPECT_EQ(sheets[0]["tables"][0]["ref"], "A3:B5");
    EXPECT_EQ(sheets[0]["tables"][1]["ref"], "A7:B9");
    EXPECT_EQ(values_of(sheets[1]), (Rows{{"Produkt", "Menge"}, {"C", "9"}}));
    const auto entries = base_.log_entries();
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [&](const std::string& entry) {
                                return entry.starts_with("INFO - CSV gelesen: ") &&
                                       entry.ends_with(inputs[0]);
                            }),
              1)
        << "one read is told";
}

}  // namespace
