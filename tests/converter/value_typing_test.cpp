// Numbers and dates decided per column in a whole conversion: what the cells become, the display
// formats they keep, the log lines, the "number stored as text" marking and the off switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/test_support.hpp"
#include "converter/conversion.hpp"
#include "support/recording_desktop.hpp"
#include "support/workbook_readback.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test_support::write_file;

// The text of one part of a workbook.
std::string package_part(const fs::path& workbook, const std::string& part) {
    const auto result = test_support::run_host_program(
        "/usr/bin/python3",
        {"-c",
         "import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read("
         "sys.argv[2]).decode())",
         workbook.string(), part},
        {2});
    if (!result.started || result.exit_code != 0)
        throw std::runtime_error("cannot read " + part + ": " + result.error);
    return result.output;
}

std::string ignored_ranges(const fs::path& workbook) {
    const std::string sheet = package_part(workbook, "xl/worksheets/sheet1.xml");
    const std::string start = "<ignoredError sqref=\"";
    const auto at = sheet.find(start);
    if (at == std::string::npos)
        return "(none)";
    const auto end = sheet.find('"', at + start.size());
    EXPECT_NE(sheet.find("numberStoredAsText=\"1\"", end), std::string::npos);
    return sheet.substr(at + start.size(), end - at - start.size());
}

class ValueTypingTest : public testing::Test {
  protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(work_.path());
    }
    void TearDown() override { fs::current_path(previous_); }

    json convert(const std::string& csv, const std::string& settings = "{}") {
        write_file(work_ / "bank.csv", csv);
        config::Settings config = config::Settings::parse(settings);
        config["auto_open_explorer"] = false;
        EXPECT_TRUE(converter::run_conversion("bank.csv", &config));
        return test_support::read_with_openpyxl(work_ / "bank.xlsx")["sheets"][0];
    }

    std::vector<std::string> column_lines() const {
        std::vector<std::string> lines;
        for (const auto& entry : base_.log_entries()) {
            if (entry.rfind("INFO - Spalte ", 0) == 0)
                lines.push_back(entry.substr(7));
        }
        return lines;
    }

    test_support::IsolatedBase base_;
    test_support::TempFolder work_;
    test_support::RecordingDesktop desktop_;
    platform::ScopedDesktop scoped_{desktop_};
    fs::path previous_;
};

// A German bank export with what such files hold beside their amounts and dates.
const char* BANK_CSV =
    "Buchungstag;Betrag;Menge;PLZ;Telefon;Kurs;Notiz;Zeit\n"
    "02.01.2024;-84,00;1.234;80331;+49 30 1234;1,234.56;k.A.;08:30\n"
    "15.01.2024;3.250,00;2.500;01067;+8;1.234,56;12;17:05\n"
    "31.02.2024;1.234,56-;;10115;;3.75;n/a;\n";

TEST_F(ValueTypingTest, ColumnsBecomeNumbersAndDatesWhereNoMeaningIsInDoubt) {
    const json sheet = convert(BANK_CSV);
    const json expected = json::parse(R"J([
        [["Buchungstag","s"],["Betrag","s"],["Menge","s"],["PLZ","s"],["Telefon","s"],
         ["Kurs","s"],["Notiz","s"],["Zeit","s"]],
        [["2024-01-02 00:00:00","d"],[-84,"n"],["1.234","s"],["80331","s"],["+49 30 1234","s"],
         ["1,234.56","s"],["k.A.","s"],["08:30:00","d"]],
        [["2024-01-15 00:00:00","d"],[3250,"n"],["2.500","s"],["01067","s"],["+8","s"],
         ["1.234,56","s"],[12,"n"],["17:05:00","d"]],
        [["31.02.2024","s"],[-1234.56,"n"],[null,null],["10115","s"],[null,null],[3.75,"n"],
         ["n/a","s"],[null,null]]
    ])J");
    EXPECT_EQ(sheet["cells"], expected);
    EXPECT_EQ(sheet["formats"], json::parse(R"J({
        "A2": "dd\\.mm\\.yyyy", "A3": "dd\\.mm\\.yyyy",
        "B2": "0.00", "B3": "#,##0.00", "B4": "#,##0.00;#,##0.00-",
        "F4": "0.00", "G3": "0", "H2": "hh:mm", "H3": "hh:mm"
    })J"));
    // The codes and the columns held back are marked, the typed ones are not.
    EXPECT_EQ(ignored_ranges(work_ / "bank.xlsx"), "C2:D4 F2:F4");
    EXPECT_EQ(column_lines(),
              (std::vector<std::string>{
                  "Spalte A \"Buchungstag\" als Datums- und Zeitwerte geschrieben: bank.csv",
                  "Spalte B \"Betrag\" als Zahlen mit Dezimalkomma geschrieben: bank.csv",
                  "Spalte C \"Menge\" bleibt Text, weil das Dezimalzeichen ihrer Zahlen nicht "
                  "eindeutig ist (wie bei 1.234): bank.csv",
                  "Spalte D \"PLZ\" bleibt Text, weil sie Codes mit führender Null oder mehr als "
                  "15 Ziffern enthält: bank.csv",
                  "Spalte F \"Kurs\" bleibt Text, weil Dezimalkomma und Dezimalpunkt gemischt "
                  "sind; nur Dezimalzahlen wie 3.75 als Zahlen geschrieben: bank.csv",
                  "Spalte G \"Notiz\" als ganze Zahlen geschrieben: bank.csv",
                  "Spalte H \"Zeit\" als Datums- und Zeitwerte geschrieben: bank.csv"}));
    // Gnumeric reads the same numbers and dates.
    EXPECT_EQ(test_support::read_with_ssconvert(work_ / "bank.xlsx", work_.path()),
              "Buchungstag,Betrag,Menge,PLZ,Telefon,Kurs,Notiz,Zeit\n"
              "2024/01/02,-84,1.234,80331,\"+49 30 1234\",\"1,234.56\",k.A.,08:30:00\n"
              "2024/01/15,3250,2.500,01067,+8,\"1.234,56\",12,17:05:00\n"
              "31.02.2024,-1234.56,,10115,,3.75,n/a,\n");
}

TEST_F(ValueTypingTest, DayAndMonthOrderIsTheColumnsAndUndecidedStaysText) {
    const json sheet = convert(
        "Eingang,Ausgang,Offen\n"
        "01/02/2024,01/02/2024,01/02/2024\n"
        "13/02/2024,02/13/2024,03/04/2024\n");
    const json expected = json::parse(R"J([
        [["Eingang","s"],["Ausgang","s"],["Offen","s"]],
        [["2024-02-01 00:00:00","d"],["2024-01-02 00:00:00","d"],["01/02/2024","s"]],
        [["2024-02-13 00:00:00","d"],["2024-02-13 00:00:00","d"],["03/04/2024","s"]]
    ])J");
    EXPECT_EQ(sheet["cells"], expected);
    EXPECT_EQ(sheet["formats"]["A2"], "dd\\/mm\\/yyyy");
    EXPECT_EQ(sheet["formats"]["B2"], "mm\\/dd\\/yyyy");
    EXPECT_EQ(column_lines().back(),
              "Spalte C \"Offen\" bleibt Text, weil die Reihenfolge von Tag und Monat nicht "
              "eindeutig ist: bank.csv");
}

TEST_F(ValueTypingTest, SwitchedOffEveryValueStaysTextAndIsMarked) {
    for (const char* settings : {R"({"detect_values": false})", R"({"detect_values": "false"})"}) {
        const json sheet = convert(BANK_CSV, settings);
        EXPECT_EQ(sheet["cells"][1][1], json::parse(R"(["-84,00","s"])")) << settings;
        EXPECT_EQ(sheet["cells"][1][0], json::parse(R"(["02.01.2024","s"])")) << settings;
        EXPECT_EQ(sheet["cells"][3][5], json::parse(R"(["3.75","s"])")) << settings;
        EXPECT_TRUE(sheet["formats"].empty()) << settings;
        EXPECT_EQ(ignored_ranges(work_ / "bank.xlsx"), "A2:H4") << settings;
        EXPECT_TRUE(column_lines().empty()) << settings;
    }
}

TEST_F(ValueTypingTest, CurrenciesAndPercentKeepTheirLook) {
    const json sheet = convert(
        "Preis;Anteil;Kurs\n"
        "\u20AC 1.250,00;12,5 %;$3.50\n"
        "9,99 \u20AC;100 %;USD 1,000.25\n");
    EXPECT_EQ(sheet["cells"][1], json::parse(R"J([[1250,"n"],[0.125,"n"],[3.5,"n"]])J"));
    EXPECT_EQ(sheet["cells"][2], json::parse(R"J([[9.99,"n"],[1,"n"],[1000.25,"n"]])J"));
    EXPECT_EQ(sheet["formats"], json::parse(R"J({
        "A2": "\"€\" #,##0.00", "A3": "0.00 \"€\"", "B2": "0.0 %", "B3": "0 %",
        "C2": "\"$\"0.00", "C3": "\"USD\" #,##0.00"
    })J"));
}

// The rows go into the sheet by what the first rows decide; a value far below them may change a
// column's decision, and then the whole column must follow the decision of every value.
TEST_F(ValueTypingTest, AValueFarDownDecidesForTheRowsAboveItToo) {
    std::string csv = "PLZ;Menge;Anzahl\n";
    const int rows = 30000;
    for (int row = 1; row <= rows; ++row) {
        const bool late = row == 25000;
        csv += (late ? std::string("01067") : std::to_string(10000 + row)) + ";" +
               (late ? std::string("12,5") : "1." + std::to_string(100 + row % 900)) + ";" +
               std::to_string(row) + "\n";
    }
    const json sheet = convert(csv);
    ASSERT_EQ(sheet["cells"].size(), static_cast<size_t>(rows + 1));
    EXPECT_EQ(sheet["cells"][1], json::parse(R"J([["10001","s"],[1101,"n"],[1,"n"]])J"));
    EXPECT_EQ(sheet["cells"][25000], json::parse(R"J([["01067","s"],[12.5,"n"],[25000,"n"]])J"));
    EXPECT_EQ(ignored_ranges(work_ / "bank.xlsx"), "A2:A30001");
    EXPECT_EQ(
        column_lines(),
        (std::vector<std::string>{
            "Spalte A \"PLZ\" bleibt Text, weil sie Codes mit führender Null oder mehr als 15 "
            "Ziffern enthält: bank.csv",
            "Spalte B \"Menge\" als Zahlen mit Dezimalkomma geschrieben: bank.csv",
            "Spalte C \"Anzahl\" als ganze Zahlen geschrieben: bank.csv"}));
}

TEST_F(ValueTypingTest, OnlyTheHeaderStaysTextWhateverItHolds) {
    const json sheet = convert("2024;12,5\n1;2\n");
    EXPECT_EQ(sheet["cells"][0], json::parse(R"J([["2024","s"],["12,5","s"]])J"));
    EXPECT_EQ(sheet["cells"][1], json::parse(R"J([[1,"n"],[2,"n"]])J"));
}

}  // namespace
