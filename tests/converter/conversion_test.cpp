#include "converter/conversion.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "config/test_support.hpp"
#include "converter/csv_reading.hpp"
#include "support/recording_desktop.hpp"
#include "support/workbook_readback.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test_support::read_file;
using test_support::write_file;
using Call = test_support::RecordingDesktop::Call;
using Kind = test_support::RecordingDesktop::Kind;

const config::Settings NO_OPENING = config::Settings::parse(R"({"auto_open_explorer": false})");

bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Every conversion runs in a scratch working directory with a private log and a recording
// desktop, so nothing reaches the real desktop.
class ConversionTest : public testing::Test {
  protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(work_.path());
    }
    void TearDown() override { fs::current_path(previous_); }

    // The absolute path of a file in the working folder, as this system writes it.
    std::string path(const std::string& name) const {
        return (work_ / name).make_preferred().string();
    }

    // The log entries that are not the reader's own INFO lines.
    std::vector<std::string> warnings_and_errors() const {
        std::vector<std::string> entries;
        for (const auto& entry : base_.log_entries()) {
            if (!starts_with(entry, "INFO")) {
                entries.push_back(entry);
            }
        }
        return entries;
    }

    test_support::IsolatedBase base_;
    test_support::TempFolder work_;
    test_support::RecordingDesktop desktop_;
    platform::ScopedDesktop scoped_{desktop_};
    fs::path previous_;
};

const char* SALES_CSV =
    "Kunde;Betrag;Code;Datum;Formel;Notiz\n"
    "Müller GmbH;1250.5;004711;03.01.2024;=SUM(A1);\"Rechnung \"\"Januar\"\"\"\n"
    "Bäckerei;-42.75;1.250,00;;+49 30;\n"
    "Öko;15000;1234567890123456;2024-02-28;@home;\"Zeile1\nZeile2\"\n";

TEST_F(ConversionTest, WritesTheStyledSheetAndRevealsIt) {
    write_file(work_ / "umsatz.csv", SALES_CSV);
    const config::Settings config = config::Settings::parse(R"({"design_id": "green"})");
    auto result = converter::run_conversion(path("umsatz.csv"), &config);
    ASSERT_EQ(result, path("umsatz.xlsx"));
    EXPECT_EQ(base_.log_entries().back(), "INFO - Excel-Datei erstellt: " + path("umsatz.xlsx"));
    EXPECT_TRUE(warnings_and_errors().empty());
    EXPECT_EQ(desktop_.calls(), (std::vector<Call>{{Kind::Reveal, path("umsatz.xlsx"), ""}}));

    auto book = test_support::read_with_openpyxl(*result);
    ASSERT_EQ(book["sheets"].size(), 1u);
    const json& sheet = book["sheets"][0];
    EXPECT_EQ(sheet["name"], "Daten-Export");
    // Numbers and dates where the column leaves no doubt; codes and formulas stay text exactly.
    const json expected_cells = json::parse(R"J([
        [["Kunde","s"],["Betrag","s"],["Code","s"],["Datum","s"],["Formel","s"],["Notiz","s"]],
        [["Müller GmbH","s"],[1250.5,"n"],["004711","s"],["2024-01-03 00:00:00","d"],
         ["=SUM(A1)","s"],["Rechnung \"Januar\"","s"]],
        [["Bäckerei","s"],[-42.75,"n"],["1.250,00","s"],[null,null],["+49 30","s"],[null,null]],
        [["Öko","s"],[15000,"n"],["1234567890123456","s"],["2024-02-28 00:00:00","d"],
         ["@home","s"],["Zeile1\nZeile2","s"]]
    ])J");
    EXPECT_EQ(sheet["cells"], expected_cells);
    ASSERT_EQ(sheet["tables"].size(), 1u);
    EXPECT_EQ(sheet["tables"][0]["ref"], "A1:F4");
    EXPECT_EQ(sheet["tables"][0]["style"], "TableStyleMedium4");
    EXPECT_EQ(sheet["tables"][0]["autofilter"], true);
    EXPECT_EQ(sheet["freeze"], "A2");
    // Stored widths carry Excel's padding; the whole characters are the set width.
    const std::map<std::string, int> widths = {{"A", 15}, {"B", 10}, {"C", 20},
                                               {"D", 14}, {"E", 12}, {"F", 21}};
    for (const auto& [column, width] : widths) {
        ASSERT_TRUE(sheet["widths"].contains(column)) << column;
        EXPECT_EQ(std::floor(sheet["widths"][column].get<double>()), width) << column;
    }

    // Gnumeric reads the same values.
    EXPECT_EQ(test_support::read_with_ssconvert(*result, work_.path()),
              "Kunde,Betrag,Code,Datum,Formel,Notiz\n"
              "\"Müller GmbH\",1250.5,004711,2024/01/03,=SUM(A1),\"Rechnung \"\"Januar\"\"\"\n"
              "Bäckerei,-42.75,\"1.250,00\",,\"+49 30\",\n"
              "Öko,15000,1234567890123456,2024/02/28,@home,\"Zeile1\nZeile2\"\n");
}

TEST_F(ConversionTest, SwitchesAndDesignsReachTheWorkbook) {
    write_file(work_ / "a.csv", "ID;Name\n1;x\n");
    struct Case {
        const char* config;
        json tables;
        json freeze;
    };
    const Case cases[] = {
        {R"({"design_id": "none"})", json::array(), "A2"},
        {R"({"design_id": "custom_input", "custom_design": "TableStyleMedium 17",
             "filtering": false, "freeze_top_row": false})",
         json::parse(R"([{"ref": "A1:B2", "style": "TableStyleMedium17", "autofilter": false}])"),
         nullptr},
        // A name Excel does not know is written as given; markup characters stay characters.
        {R"({"design_id": "custom_input", "custom_design": "Mein <Stil> & \"Co\" 1"})",
         json::parse(R"([{"ref": "A1:B2", "style": "Mein<Stil>&\"Co\"1", "autofilter": true}])"),
         "A2"},
    };
    for (const auto& c : cases) {
        config::Settings config = config::Settings::parse(c.config);
        config["auto_open_explorer"] = false;
        ASSERT_TRUE(converter::run_conversion("a.csv", &config)) << c.config;
        const json sheet = test_support::read_with_openpyxl(work_ / "a.xlsx")["sheets"][0];
        json tables = json::array();
        for (const auto& table : sheet["tables"]) {
            tables.push_back({{"ref", table["ref"]},
                              {"style", table["style"]},
                              {"autofilter", table["autofilter"]}});
        }
        EXPECT_EQ(tables, c.tables) << c.config;
        EXPECT_EQ(sheet["freeze"], c.freeze) << c.config;
        EXPECT_EQ(sheet["widths"].size(), 2u) << c.config;
    }
}

TEST_F(ConversionTest, HeaderOnlyFileGivesAPlainHeaderRow) {
    write_file(work_ / "leer.csv", "A;B;C\n");
    ASSERT_TRUE(converter::run_conversion(path("leer.csv"), &NO_OPENING));
    const json sheet = test_support::read_with_openpyxl(work_ / "leer.xlsx")["sheets"][0];
    EXPECT_EQ(sheet["cells"], json::parse(R"([[["A","s"],["B","s"],["C","s"]]])"));
    EXPECT_TRUE(sheet["tables"].empty());
    EXPECT_TRUE(sheet["widths"].empty());
    EXPECT_TRUE(sheet["freeze"].is_null());
}

TEST_F(ConversionTest, RelativeOutputFolderStaysRelativeExceptForTheReveal) {
    fs::create_directory(work_ / "exports");
    write_file(work_ / "a.csv", "x\n1\n");
    const config::Settings config = config::Settings::parse(R"({"output_directory": "exports"})");
    auto result = converter::run_conversion("a.csv", &config);
    const std::string relative = fs::path("exports/a.xlsx").make_preferred().string();
    ASSERT_EQ(result, relative);
    EXPECT_EQ(base_.log_entries().back(), "INFO - Excel-Datei erstellt: " + relative);
    EXPECT_EQ(desktop_.calls(), (std::vector<Call>{{Kind::Reveal, path("exports/a.xlsx"), ""}}));
    EXPECT_TRUE(fs::exists(work_ / "exports/a.xlsx"));
}

TEST_F(ConversionTest, PathChecksOnlyLog) {
    write_file(work_ / "notes.txt", "a;b\n1;2\n");
    struct Case {
        std::string input;
        std::string entry;
    };
    const Case cases[] = {
        {"notes.txt", "WARNING - Keine CSV-Datei: notes.txt"},
        {"notes.csv.bak", "WARNING - Keine CSV-Datei: notes.csv.bak"},
        {"missing.csv", "ERROR - Datei nicht gefunden: missing.csv"},
        {path("gone/X.CSV"), "ERROR - Datei nicht gefunden: " + path("gone/X.CSV")},
    };
    for (const auto& c : cases) {
        const config::Settings config = config::Settings::object();
        EXPECT_EQ(converter::run_conversion(c.input, &config), std::nullopt);
        EXPECT_EQ(base_.log_entries().back(), c.entry);
    }
    EXPECT_TRUE(desktop_.calls().empty());
    EXPECT_EQ(test_support::folder_listing(work_.path()), std::vector<std::string>{"notes.txt"});
}

TEST_F(ConversionTest, WithoutSettingsTheFileIsLoaded) {
    write_file(work_ / "a.csv", "x\n1\n");
    ASSERT_TRUE(converter::run_conversion(path("a.csv")));
    EXPECT_TRUE(fs::exists(base_ / "config.json"));
    // The defaults reveal the file and choose blue_prem.
    EXPECT_EQ(desktop_.calls(), (std::vector<Call>{{Kind::Reveal, path("a.xlsx"), ""}}));
    const json sheet = test_support::read_with_openpyxl(work_ / "a.xlsx")["sheets"][0];
    EXPECT_EQ(sheet["tables"][0]["style"], "TableStyleMedium2");
}

// Found by fuzzing the writer: a first line of delimiters only (every name empty) made the table
// fail with "its header row must be the first row written".
TEST_F(ConversionTest, HeaderLineOfDelimitersOnlyGetsGeneratedNames) {
    write_file(work_ / "ohne_namen.csv", ";\n1;x\n2;y\n");
    ASSERT_TRUE(converter::run_conversion(path("ohne_namen.csv"), &NO_OPENING));
    const json sheet = test_support::read_with_openpyxl(work_ / "ohne_namen.xlsx")["sheets"][0];
    EXPECT_EQ(sheet["cells"],
              json::parse(R"([[["Column1","s"],["Column2","s"]],[[1,"n"],["x","s"]],)"
                          R"([[2,"n"],["y","s"]]])"));
    EXPECT_EQ(sheet["tables"][0]["ref"], "A1:B3");
    EXPECT_EQ(warnings_and_errors(),
              std::vector<std::string>{"WARNING - Spaltennamen der Excel-Tabelle umbenannt, weil "
                                       "sie leer oder doppelt waren: Spalte A \"\" \u2192 "
                                       "\"Column1\", Spalte B \"\" \u2192 \"Column2\": " +
                                       path("ohne_namen.csv")});
}

// A header longer than 255 UTF-16 units became a table column name the Open XML SDK rejects.
// The table's name is cut (not inside the emoji's surrogate pair) and kept unique; the header
// cell keeps the full text, and the log names the rename.
TEST_F(ConversionTest, HeaderOverTheColumnNameLimitIsCutForTheTableOnly) {
    const std::string emoji = "\U0001F600";
    const std::string long_name = std::string(254, 'n') + emoji + "ende";
    write_file(work_ / "kopf.csv", long_name + ";" + long_name + "\n1;2\n");
    ASSERT_TRUE(converter::run_conversion(path("kopf.csv"), &NO_OPENING));

    const json sheet = test_support::read_with_openpyxl(work_ / "kopf.xlsx")["sheets"][0];
    EXPECT_EQ(sheet["cells"][0][0][0], long_name);
    EXPECT_EQ(sheet["tables"][0]["columns"],
              json::array({std::string(254, 'n'), std::string(254, 'n') + "2"}));
    EXPECT_EQ(warnings_and_errors(),
              std::vector<std::string>{
                  "WARNING - Spaltennamen der Excel-Tabelle umbenannt, weil sie leer, doppelt oder "
                  "länger als 255 Zeichen waren: Spalte A \"" +
                  long_name + "\" \u2192 \"" + std::string(254, 'n') + "\", Spalte B \"" +
                  long_name + "\" \u2192 \"" + std::string(254, 'n') + "2\": " + path("kopf.csv")});
}

TEST_F(ConversionTest, LongCellIsCutWithAWarning) {
    write_file(work_ / "lang.csv", "kurz;lang\nx;" + std::string(40000, 'y') + "\n");
    ASSERT_TRUE(converter::run_conversion(path("lang.csv"), &NO_OPENING));
    EXPECT_EQ(warnings_and_errors(),
              std::vector<std::string>{"WARNING - Zelle B2 im Blatt \"Daten-Export\" auf 32767 "
                                       "Zeichen gekürzt (ursprünglich 40000 Zeichen): " +
                                       path("lang.csv")});
    const json sheet = test_support::read_with_openpyxl(work_ / "lang.xlsx")["sheets"][0];
    EXPECT_EQ(sheet["cells"][1][1][0].get<std::string>().size(), 32767u);
}

// A file without a header line, with a trailing delimiter in one row and an inch mark inside a
// quoted value: read as a person reads it, and the log says what the reader decided and changed.
TEST_F(ConversionTest, MessyFileReadsAsAPersonReadsItAndTheLogSaysWhy) {
    write_file(work_ / "roh.csv", "1,1,2\r\n3,4,5\r\n6,7,8,\r\n\"9\" Zoll\",x,y\r\n");
    ASSERT_TRUE(converter::run_conversion(path("roh.csv"), &NO_OPENING));
    const std::vector<std::string> entries = base_.log_entries();
    const std::vector<std::string> expected = {
        "INFO - CSV gelesen: Kodierung UTF-8 (erkannt), Trennzeichen Komma (,) (erkannt): " +
            path("roh.csv"),
        "WARNING - Zeilen mit abweichender Feldanzahl: 1 Zeile mit mehr als 3 Feldern (erste: "
        "Zeile 3), leere Felder am Ende nicht übernommen: " +
            path("roh.csv"),
        "INFO - Spalte A \"1\" als ganze Zahlen geschrieben: " + path("roh.csv"),
        "INFO - Spalte B \"1\" als ganze Zahlen geschrieben: " + path("roh.csv"),
        "INFO - Spalte C \"2\" als ganze Zahlen geschrieben: " + path("roh.csv"),
        "WARNING - Spaltennamen der Excel-Tabelle umbenannt, weil sie leer oder doppelt waren: "
        "Spalte B \"1\" \u2192 \"1_2\": " +
            path("roh.csv"),
        "INFO - Excel-Datei erstellt: " + path("roh.xlsx"),
    };
    ASSERT_GE(entries.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(entries.end() - 7, entries.end()), expected);

    const json sheet = test_support::read_with_openpyxl(work_ / "roh.xlsx")["sheets"][0];
    EXPECT_EQ(sheet["cells"], json::parse(R"J([
        [["1","s"],["1_2","s"],["2","s"]],
        [[3,"n"],[4,"n"],[5,"n"]],
        [[6,"n"],[7,"n"],[8,"n"]],
        [["9\" Zoll","s"],["x","s"],["y","s"]]
    ])J"));
    EXPECT_EQ(sheet["tables"][0]["ref"], "A1:C4");
}

// The failure road: the trace first (one entry naming the step and the input), then the line of
// show_error, the box, and no reveal.
struct FailureCase {
    std::string name;
    std::function<void(const fs::path& folder)> prepare;
    std::string step;
    std::string message_part;  // part of the failure's message
};

TEST_F(ConversionTest, FailuresTakeTheRoadInItsOrder) {
    const auto too_many_columns = [](const std::string& prefix) {
        std::string line;
        for (int i = 0; i < 16385; ++i) {
            line += (i ? ";" : "") + prefix + std::to_string(i);
        }
        return line + "\n";
    };
    const FailureCase cases[] = {
        {"folder named like a CSV file",
         [](const fs::path& folder) { fs::create_directory(folder / "in.csv"); },
         "CSV-Datei lesen (read_csv_robust)", converter::ENCODING_FAILURE_MESSAGE},
        {"output path is a folder",
         [](const fs::path& folder) {
             write_file(folder / "in.csv", "a;b\n1;2\n");
             fs::create_directories(folder / "in.xlsx" / "inside");
         },
         "Arbeitsmappe anlegen", ""},
        {"more columns than a sheet holds",
         [&](const fs::path& folder) {
             write_file(folder / "in.csv", too_many_columns("c") + too_many_columns("v"));
         },
         "Tabelle ins Blatt schreiben", "16385 Spalten"},
        {"an Excel workbook renamed to .csv",
         [](const fs::path& folder) {
             write_file(folder / "in.csv",
                        std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0", 12));
         },
         "CSV-Datei lesen (read_csv_robust)",
         "Die Datei ist eine Excel-Arbeitsmappe, keine CSV-Datei."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::TempFolder folder;
        c.prepare(folder.path());
        const std::string input = (folder / "in.csv").string();
        const size_t entries_before = base_.log_entries().size();
        desktop_.clear();

        EXPECT_EQ(converter::run_conversion(input, &NO_OPENING), std::nullopt);

        auto calls = desktop_.calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].kind, Kind::ErrorBox);
        EXPECT_EQ(calls[0].title, "Fehler");
        EXPECT_TRUE(starts_with(calls[0].text, "Fehler: ")) << calls[0].text;
        EXPECT_NE(calls[0].text.find(c.message_part), std::string::npos) << calls[0].text;
        if (!c.message_part.empty() && c.message_part != converter::ENCODING_FAILURE_MESSAGE) {
            EXPECT_NE(calls[0].text.find(input), std::string::npos) << "names the file";
        }

        auto entries = base_.log_entries();
        entries.erase(entries.begin(), entries.begin() + static_cast<long>(entries_before));
        std::vector<std::string> own;
        for (const auto& entry : entries) {
            if (starts_with(entry, "ERROR") || starts_with(entry, "WARNING")) {
                own.push_back(entry);
            }
        }
        ASSERT_EQ(own.size(), 2u);
        EXPECT_EQ(own[0],
                  "ERROR - Konvertierung abgebrochen beim Schritt \"" + c.step + "\": " + input);
        EXPECT_EQ(own[1], "ERROR - Fehler: " + calls[0].text);
        // The trace's further lines follow its first line without a time stamp of their own.
        auto trace = std::find(entries.begin(), entries.end(), own[0]);
        ASSERT_NE(trace + 1, entries.end());
        EXPECT_FALSE(starts_with(*(trace + 1), "ERROR")) << *(trace + 1);
    }
}

// The failure road used to close the writer a second time, which published what it held: an
// older workbook became an empty sheet.
TEST_F(ConversionTest, FailedConversionLeavesTheOlderWorkbookByteIdentical) {
    write_file(work_ / "breit.csv", "a;b\n1;2\n");
    ASSERT_TRUE(converter::run_conversion(path("breit.csv"), &NO_OPENING));
    const std::string older = read_file(work_ / "breit.xlsx");
    std::string header;
    for (int i = 0; i < 16385; ++i) {
        header += (i ? ";c" : "c") + std::to_string(i);
    }
    write_file(work_ / "breit.csv", header + "\n1\n");
    EXPECT_EQ(converter::run_conversion(path("breit.csv"), &NO_OPENING), std::nullopt);
    EXPECT_EQ(read_file(work_ / "breit.xlsx"), older);
    EXPECT_EQ(std::distance(fs::directory_iterator(work_.path()), fs::directory_iterator()), 2)
        << "no temporary file is left beside the workbook";
}

// A run in two halves, as a batch runs it: a stop between them means its workbook never appears
// and the older one stays; once closed together with others, the run finishes as usual.
TEST_F(ConversionTest, RunInTwoHalvesHonoursAStopBeforeItsWorkbookIsClosed) {
    const config::ConversionSettings settings = config::conversion_settings(NO_OPENING);
    write_file(work_ / "data.csv", "a;b\n1;2\n");
    write_file(work_ / "data.xlsx", "older workbook");
    std::stop_source stop;
    converter::ConversionRun stopped(path("data.csv"), settings, stop.get_token());
    ASSERT_TRUE(stopped.prepare());
    stop.request_stop();
    EXPECT_EQ(stopped.finish(), std::nullopt);
    EXPECT_EQ(read_file(work_ / "data.xlsx"), "older workbook");
    EXPECT_EQ(std::distance(fs::directory_iterator(work_.path()), fs::directory_iterator()), 2)
        << "no temporary file is left beside the workbook";
    EXPECT_TRUE(warnings_and_errors().empty());
    EXPECT_TRUE(desktop_.calls().empty()) << "a stop is no failure to show";

    converter::ConversionRun closed(path("data.csv"), settings, stop.get_token());
    ASSERT_FALSE(closed.prepare()) << "a stopped run does not begin";
    std::stop_source second_stop;
    converter::ConversionRun run(path("data.csv"), settings, second_stop.get_token());
    ASSERT_TRUE(run.prepare());
    xlsx::Workbook* books[] = {&run.workbook()};
    xlsx::Workbook::close_together(books);
    second_stop.request_stop();  // too late: the workbook is already at its path
    EXPECT_EQ(run.finish(), path("data.xlsx"));
    EXPECT_EQ(test_support::read_with_openpyxl(work_ / "data.xlsx")["sheets"][0]["cells"],
              json::parse(R"([[["a","s"],["b","s"]],[[1,"n"],[2,"n"]]])"));
    EXPECT_EQ(base_.log_entries().back(), "INFO - Excel-Datei erstellt: " + path("data.xlsx"));
}

// A file system that fills up while the workbook is written: the failure road runs, and the
// workbook that was there before is left as it was, with no temporary file beside it.
TEST_F(ConversionTest, FullDiskLeavesTheOlderWorkbookIntact) {
    fs::create_directory(work_ / "small");
    platform::ProcessOptions quiet;
    quiet.capture_output = true;
    auto mounted = platform::run_process(
        "mount", {"-t", "tmpfs", "-o", "size=256k", "tmpfs", path("small")}, quiet);
    if (!mounted.started || mounted.exit_code != 0) {
        GTEST_SKIP() << "cannot mount a small file system here";
    }
    struct Unmount {
        std::string where;
        ~Unmount() {
            platform::ProcessOptions quiet;
            quiet.capture_output = true;
            platform::run_process("umount", {where}, quiet);
        }
    } unmount{path("small")};

    config::Settings config = NO_OPENING;
    config["output_directory"] = path("small");
    write_file(work_ / "daten.csv", "a;b\n1;2\n");
    ASSERT_TRUE(converter::run_conversion(path("daten.csv"), &config));
    const std::string older = read_file(work_ / "small/daten.xlsx");

    // About 3 MB of text that compresses poorly.
    std::string big = "a;b\n";
    uint64_t state = 88172645463325252ull;
    for (int row = 0; row < 40000; ++row) {
        for (int i = 0; i < 2; ++i) {
            std::string value;
            for (int k = 0; k < 36; ++k) {
                state ^= state << 13, state ^= state >> 7, state ^= state << 17;
                value += static_cast<char>('a' + state % 26);
            }
            big += value + (i ? "\n" : ";");
        }
    }
    write_file(work_ / "daten.csv", big);
    EXPECT_EQ(converter::run_conversion(path("daten.csv"), &config), std::nullopt);

    auto calls = desktop_.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, Kind::ErrorBox);
    EXPECT_EQ(read_file(work_ / "small/daten.xlsx"), older);
    EXPECT_EQ(test_support::folder_listing(work_ / "small"),
              std::vector<std::string>{"daten.xlsx"});

    // Numbers go straight into the sheet, so the disk fills while the file is still being read:
    // a writing failure, which no other encoding would mend.
    // (Past the few MB the writer keeps in memory before it writes to the disk.)
    std::string numbers = "a;b;c\n";
    for (int row = 0; row < 250000; ++row) {
        for (int i = 0; i < 3; ++i) {
            state ^= state << 13, state ^= state >> 7, state ^= state << 17;
            numbers += std::to_string(state % 1000000000000) + (i < 2 ? ";" : "\n");
        }
    }
    write_file(work_ / "daten.csv", numbers);
    EXPECT_EQ(converter::run_conversion(path("daten.csv"), &config), std::nullopt);
    EXPECT_EQ(read_file(work_ / "small/daten.xlsx"), older);
    bool step_named = false;
    for (const std::string& entry : base_.log_entries()) {
        EXPECT_EQ(entry.find(converter::ENCODING_FAILURE_MESSAGE), std::string::npos) << entry;
        step_named = step_named || entry.find("Tabelle ins Blatt schreiben") != std::string::npos;
    }
    EXPECT_TRUE(step_named);
}

// A big file's rows go into the sheet while it is read; these are the places where that could
// differ from reading it whole first.
TEST_F(ConversionTest, BigFileComesOutAsIfReadWholeFirst) {
    const int rows = 40000;  // some 300 KB: the reader takes it in several pieces
    std::string plain_rows;
    for (int i = 0; i < rows; ++i)
        plain_rows += std::to_string(i) + ";x\n";
    struct Case {
        const char* what;
        const char* config;
        std::string csv;
        json header;     // the sheet's row 1
        json last_row;   // the sheet's last row
        json table_ref;  // null: no table
        json columns;    // the table's column names
    };
    const Case cases[] = {
        {"not UTF-8 only after several pieces: read again as Windows-1252", R"({})",
         "ID;Name\n" + plain_rows + "40000;B\xE4r\n", json::parse(R"([["ID","s"],["Name","s"]])"),
         json::parse(R"([[40000,"n"],["Bär","s"]])"), "A1:B40002", json::parse(R"(["ID","Name"])")},
        {"a value past the header's width, late, in a table", R"({})",
         " ID ;Name\n" + plain_rows + "40000;y;z\n",
         json::parse(R"([["ID","s"],["Name","s"],["Column3","s"]])"),
         json::parse(R"([[40000,"n"],["y","s"],["z","s"]])"), "A1:C40002",
         json::parse(R"(["ID","Name","Column3"])")},
        {"a value past the header's width, late, without a table", R"({"design_id": "none"})",
         " ID ;Name\n" + plain_rows + "40000;y;z\n",
         json::parse(R"([["ID","s"],["Name","s"],["Column3","s"]])"),
         json::parse(R"([[40000,"n"],["y","s"],["z","s"]])"), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        config::Settings config = config::Settings::parse(c.config);
        config["auto_open_explorer"] = false;
        write_file(work_ / "gross.csv", c.csv);
        ASSERT_EQ(converter::run_conversion(path("gross.csv"), &config), path("gross.xlsx"));
        const json sheet = test_support::read_with_openpyxl(path("gross.xlsx"))["sheets"][0];
        ASSERT_EQ(sheet["cells"].size(), static_cast<size_t>(rows + 2));
        EXPECT_EQ(sheet["cells"][0], c.header);
        EXPECT_EQ(sheet["cells"][1][0], json::parse(R"([0,"n"])"));
        const json& last = sheet["cells"][rows + 1];
        EXPECT_EQ(json(std::vector<json>(last.begin(), last.begin() + c.last_row.size())),
                  c.last_row);
        if (c.table_ref.is_null()) {
            EXPECT_TRUE(sheet["tables"].empty());
        } else {
            ASSERT_EQ(sheet["tables"].size(), 1u);
            EXPECT_EQ(sheet["tables"][0]["ref"], c.table_ref);
            EXPECT_EQ(sheet["tables"][0]["columns"], c.columns);
        }
    }
}

TEST_F(ConversionTest, CutCellOfAFileWrittenTwiceIsReportedOnce) {
    // Without a table, a value past the header's width has the file written a second time.
    config::Settings config = config::Settings::parse(R"({"design_id": "none"})");
    config["auto_open_explorer"] = false;
    write_file(work_ / "lang.csv", "a;b\nx;" + std::string(40000, 'y') + "\n1;2;3\n");
    ASSERT_TRUE(converter::run_conversion(path("lang.csv"), &config));
    size_t cut_reports = 0;
    for (const std::string& entry : base_.log_entries())
        cut_reports += entry.find("gekürzt") != std::string::npos ? 1 : 0;
    EXPECT_EQ(cut_reports, 1u);
}

TEST_F(ConversionTest, ColumnWidthsCountTheFirst3000RowsOnly) {
    std::string csv = "a;b\n";
    for (int i = 0; i < 5000; ++i) {
        const std::string b = i == 2999   ? std::string(30, 'w')
                              : i == 3000 ? std::string(50, 'v')
                                          : "x";
        csv += std::to_string(i) + ";" + b + "\n";
    }
    write_file(work_ / "breit.csv", csv);
    ASSERT_TRUE(converter::run_conversion(path("breit.csv"), &NO_OPENING));
    const json sheet = test_support::read_with_openpyxl(path("breit.xlsx"))["sheets"][0];
    EXPECT_EQ(std::floor(sheet["widths"]["B"].get<double>()), 34);
    EXPECT_EQ(std::floor(sheet["widths"]["A"].get<double>()), 8);
}

}  // namespace

namespace {

class PreambleConversion : public ConversionTest {};

TEST_F(PreambleConversion, LinesBeforeTheTableStandAboveItAndTheTableStartsBelowThem) {
    struct Case {
        const char* what;
        std::string csv;
        json cells;  // [value, type] rows as openpyxl reads them
        std::string table_ref;
        std::string freeze;
        std::string info;  // the INFO line about the preamble; empty: none
    };
    const std::string table = "Datum;Konto;Text;Art\nMärz;K1;Miete;S\nApril;K2;Zins;H\n";
    const json table_cells = json::parse(R"J([
        [["Datum","s"],["Konto","s"],["Text","s"],["Art","s"]],
        [["März","s"],["K1","s"],["Miete","s"],["S","s"]],
        [["April","s"],["K2","s"],["Zins","s"],["H","s"]]])J");
    auto above = [&](const char* rows) {
        json cells = json::parse(rows);
        for (const auto& row : table_cells)
            cells.push_back(row);
        return cells;
    };
    const Case cases[] = {
        {"bank export", "Konto;123456\nUmsätze\n\n" + table,
         above(R"J([[["Konto","s"],["123456","s"],[null,null],[null,null]],
                    [["Umsätze","s"],[null,null],[null,null],[null,null]],
                    [[null,null],[null,null],[null,null],[null,null]]])J"),
         "A4:D6", "A5",
         "INFO - 2 Zeilen vor der Tabelle als Vorspann erkannt, nicht Teil der "
         "Tabelle (Kopfzeile: Zeile 4): "},
        {"the first line is the header", table, table_cells, "A1:D3", "A2", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(work_ / "bank.csv", c.csv);
        const size_t before = base_.log_entries().size();
        const auto result = converter::run_conversion(path("bank.csv"), &NO_OPENING);
        ASSERT_EQ(result, path("bank.xlsx"));
        const json sheet = test_support::read_with_openpyxl(*result)["sheets"][0];
        EXPECT_EQ(sheet["cells"], c.cells);
        ASSERT_EQ(sheet["tables"].size(), 1u);
        EXPECT_EQ(sheet["tables"][0]["ref"], c.table_ref);
        EXPECT_EQ(sheet["tables"][0]["autofilter"], true);
        EXPECT_EQ(sheet["tables"][0]["columns"], json::parse(R"(["Datum","Konto","Text","Art"])"));
        EXPECT_EQ(sheet["freeze"], c.freeze);
        const auto entries = base_.log_entries();
        const bool logged = std::find(entries.begin() + static_cast<long>(before), entries.end(),
                                      c.info + path("bank.csv")) != entries.end();
        EXPECT_EQ(logged, !c.info.empty());
        // Gnumeric reads the lines above the table, then the table.
        const std::string text = test_support::read_with_ssconvert(*result, work_.path());
        EXPECT_EQ(text.find("Konto,123456") < text.find("Datum,Konto,Text,Art"), !c.info.empty())
            << text;
        EXPECT_NE(text.find("Datum,Konto,Text,Art\nMärz,K1,Miete,S\nApril,K2,Zins,H\n"),
                  std::string::npos)
            << text;
    }
}

// The shapes meet the typing and the writer: a joined export's repeated header must be gone
// before the columns are typed (else every typed column goes back to text), and a file without
// a header row keeps its first record as data under generated names.
TEST_F(PreambleConversion, RepeatedHeadersAndMissingHeaderRowsReachTheWorkbookRight) {
    struct Case {
        const char* what;
        std::string csv;
        json cells;
        std::string table_ref;
        json columns;
        std::string log_line;
    };
    const Case cases[] = {
        {"two exports joined", "Datum;Betrag\n02.01.2027;12,50\nDatum;Betrag\n03.01.2027;7,00\n",
         json::parse(R"J([[["Datum","s"],["Betrag","s"]],
                          [["2027-01-02 00:00:00","d"],[12.5,"n"]],
                          [["2027-01-03 00:00:00","d"],[7.0,"n"]]])J"),
         "A1:B3", json::parse(R"(["Datum","Betrag"])"),
         "WARNING - 1 Zeile gleich der Kopfzeile (aneinandergehängte Dateien) nicht in die "
         "Tabelle übernommen (erste: Zeile 3): "},
        {"no header row", "3039154;El Tarter;42,57952\n3039163;Sant Julià;42,46372\n",
         json::parse(R"J([[["Column1","s"],["Column2","s"],["Column3","s"]],
                          [[3039154,"n"],["El Tarter","s"],[42.57952,"n"]],
                          [[3039163,"n"],["Sant Julià","s"],[42.46372,"n"]]])J"),
         "A1:C3", json::parse(R"(["Column1","Column2","Column3"])"),
         "INFO - Keine Kopfzeile erkannt: die erste Zeile hat die Werte ihrer Spalten und ist "
         "Daten; Spaltennamen Column1 bis Column3: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(work_ / "form.csv", c.csv);
        const size_t before = base_.log_entries().size();
        const auto result = converter::run_conversion(path("form.csv"), &NO_OPENING);
        ASSERT_EQ(result, path("form.xlsx"));
        const json sheet = test_support::read_with_openpyxl(*result)["sheets"][0];
        EXPECT_EQ(sheet["cells"], c.cells);
        ASSERT_EQ(sheet["tables"].size(), 1u);
        EXPECT_EQ(sheet["tables"][0]["ref"], c.table_ref);
        EXPECT_EQ(sheet["tables"][0]["columns"], c.columns);
        const auto entries = base_.log_entries();
        EXPECT_NE(std::find(entries.begin() + static_cast<long>(before), entries.end(),
                            c.log_line + path("form.csv")),
                  entries.end());
    }
}
// A report of several tables: each its own Excel table below the one before with one empty row
// between, typed by its own values (a later table's numbers must not turn the first one's text
// column into a mixed one), names made unique in a later table's header cells too.
TEST_F(PreambleConversion, SeveralTablesStandOneBelowTheOtherEachItsOwnExcelTable) {
    write_file(work_ / "report.csv",
               "Bericht\n\nRegion;Umsatz\nNord;1,50\nSüd;2,00\n\nProdukt;Menge;Menge\n"
               "A;5;x\nB;7;y\n");
    const size_t before = base_.log_entries().size();
    const auto result = converter::run_conversion(path("report.csv"), &NO_OPENING);
    ASSERT_EQ(result, path("report.xlsx"));
    const json sheet = test_support::read_with_openpyxl(*result)["sheets"][0];
    EXPECT_EQ(sheet["cells"], json::parse(R"J([
        [["Bericht","s"],[null,null],[null,null]],
        [[null,null],[null,null],[null,null]],
        [["Region","s"],["Umsatz","s"],[null,null]],
        [["Nord","s"],[1.5,"n"],[null,null]],
        [["Süd","s"],[2.0,"n"],[null,null]],
        [[null,null],[null,null],[null,null]],
        [["Produkt","s"],["Menge","s"],["Menge2","s"]],
        [["A","s"],[5,"n"],["x","s"]],
        [["B","s"],[7,"n"],["y","s"]]])J"));
    ASSERT_EQ(sheet["tables"].size(), 2u);
    EXPECT_EQ(sheet["tables"][0]["ref"], "A3:B5");
    EXPECT_EQ(sheet["tables"][1]["ref"], "A7:C9");
    EXPECT_EQ(sheet["tables"][1]["columns"], json::parse(R"(["Produkt","Menge","Menge2"])"));
    EXPECT_EQ(sheet["freeze"], "A4");
    const auto all = base_.log_entries();
    const std::vector<std::string> entries(all.begin() + static_cast<long>(before), all.end());
    for (const std::string line :
         {"INFO - 2 Tabellen in der Datei erkannt (jede nach einer Leerzeile mit eigener "
          "Kopfzeile; Kopfzeilen in Zeile 3, 7), jede wird eine eigene Excel-Tabelle: ",
          "INFO - Tabelle 1 von 2 (Kopfzeile in Zeile 3 der Datei) im Blatt \"Daten-Export\" ab "
          "Zeile 3: ",
          "INFO - Tabelle 2 von 2 (Kopfzeile in Zeile 7 der Datei) im Blatt \"Daten-Export\" ab "
          "Zeile 7: "}) {
        EXPECT_NE(std::find(entries.begin(), entries.end(), line + path("report.csv")),
                  entries.end())
            << line;
    }
    for (const std::string& entry : entries)
        EXPECT_EQ(entry.find("abweichender Feldanzahl"), std::string::npos) << entry;
}

}  // namespace
