// Numbers and dates decided per column in a whole conversion: what the cells become, the display
// formats they keep, the log lines, the "number stored as text" marking and the off switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/test_support.hpp"
#include "converter/conversion.hpp"
#include "support/many_looks.hpp"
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
        [["02.01.2024","s"],[-84,"n"],["1.234","s"],["80331","s"],["+49 30 1234","s"],
         ["1,234.56","s"],["k.A.","s"],["08:30:00","d"]],
        [["15.01.2024","s"],[3250,"n"],["2.500","s"],["01067","s"],["+8","s"],
         ["1.234,56","s"],[12,"n"],["17:05:00","d"]],
        [["31.02.2024","s"],[-1234.56,"n"],[null,null],["10115","s"],[null,null],["3.75","s"],
         ["n/a","s"],[null,null]]
    ])J");
    EXPECT_EQ(sheet["cells"], expected);
    EXPECT_EQ(sheet["formats"], json::parse(R"J({
        "B2": "0.00", "B3": "#,##0.00", "B4": "#,##0.00;#,##0.00-",
        "H2": "hh:mm", "H3": "hh:mm"
    })J"));
    // The codes and the columns held back are marked, the typed ones are not.
    EXPECT_EQ(ignored_ranges(work_ / "bank.xlsx"), "A2:A4 C2:D4 F2:F4");
    EXPECT_EQ(column_lines(),
              (std::vector<std::string>{
                  // An impossible date keeps the other dates from standing beside it as text.
                  "Spalte A \"Buchungstag\" bleibt Text, weil sich \"31.02.2024\" nicht wie ihre "
                  "übrigen Datumswerte lesen lässt: bank.csv",
                  "Spalte B \"Betrag\" als Zahlen mit Dezimalkomma geschrieben: bank.csv",
                  "Spalte C \"Menge\" bleibt Text, weil das Dezimalzeichen ihrer Zahlen nicht "
                  "eindeutig ist (wie bei 1.234): bank.csv",
                  "Spalte D \"PLZ\" bleibt Text, weil sie Codes mit führender Null oder mehr als "
                  "15 Ziffern enthält: bank.csv",
                  "Spalte F \"Kurs\" bleibt Text, weil Dezimalkomma und Dezimalpunkt gemischt "
                  "sind: bank.csv",
                  "Spalte G \"Notiz\" als ganze Zahlen geschrieben: bank.csv",
                  "Spalte H \"Zeit\" als Datums- und Zeitwerte geschrieben: bank.csv"}));
    // Gnumeric reads the same numbers and dates.
    EXPECT_EQ(test_support::read_with_ssconvert(work_ / "bank.xlsx", work_.path()),
              "Buchungstag,Betrag,Menge,PLZ,Telefon,Kurs,Notiz,Zeit\n"
              "02.01.2024,-84,1.234,80331,\"+49 30 1234\",\"1,234.56\",k.A.,08:30:00\n"
              "15.01.2024,3250,2.500,01067,+8,\"1.234,56\",12,17:05:00\n"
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

// Numbers as data tools and people write them beside the plain ones: a decimal without its leading
// digit, a negative zero, blanks around, float dumps past Excel's 15 digits.
TEST_F(ValueTypingTest, EveryNumberColumnIsTypedInFull) {
    const json sheet = convert(
        "Anteil;Saldo;Menge;Messwert;Karte;Zeitpunkt\n"
        ".5;-0,00;\" 3088\";1.499532236742107;1234567890123456;\" 02.01.2024\"\n"
        "-.62;12,50;0\t;379.3333333333333;4111111111111111;03.01.2024 \n"
        ".097;0,00-;12;1772.7499999995052;;\n",
        R"J({"delimiter_override": "Semikolon (;)"})J");
    EXPECT_EQ(sheet["cells"], json::parse(R"J([
        [["Anteil","s"],["Saldo","s"],["Menge","s"],["Messwert","s"],["Karte","s"],
         ["Zeitpunkt","s"]],
        [[0.5,"n"],[0,"n"],[3088,"n"],[1.49953223674211,"n"],["1234567890123456","s"],
         ["2024-01-02 00:00:00","d"]],
        [[-0.62,"n"],[12.5,"n"],[0,"n"],[379.333333333333,"n"],["4111111111111111","s"],
         ["2024-01-03 00:00:00","d"]],
        [[0.097,"n"],[0,"n"],[12,"n"],[1772.74999999951,"n"],[null,null],[null,null]]
    ])J"));
    EXPECT_EQ(sheet["formats"], json::parse(R"J({
        "A2": "#.0", "A3": "#.00", "A4": "#.000",
        "B2": "\\-0.00", "B3": "0.00", "B4": "0.00\\-",
        "D2": "0.00000000000000", "D3": "0.000000000000", "D4": "0.00000000000",
        "F2": "dd\\.mm\\.yyyy", "F3": "dd\\.mm\\.yyyy"
    })J"));
    EXPECT_EQ(column_lines(),
              (std::vector<std::string>{
                  "Spalte A \"Anteil\" als Zahlen mit Dezimalpunkt geschrieben: bank.csv",
                  "Spalte B \"Saldo\" als Zahlen mit Dezimalkomma geschrieben: bank.csv",
                  "Spalte C \"Menge\" als ganze Zahlen geschrieben, Leerzeichen und Tabulatoren "
                  "um Werte entfernt: bank.csv",
                  "Spalte D \"Messwert\" als Zahlen mit Dezimalpunkt geschrieben, Werte mit mehr "
                  "als 15 Stellen auf 15 Stellen gerundet: bank.csv",
                  "Spalte E \"Karte\" bleibt Text, weil sie Codes mit führender Null oder mehr als "
                  "15 Ziffern enthält: bank.csv",
                  "Spalte F \"Zeitpunkt\" als Datums- und Zeitwerte geschrieben, Leerzeichen und "
                  "Tabulatoren um Werte entfernt: bank.csv"}));
    EXPECT_EQ(test_support::read_with_ssconvert(work_ / "bank.xlsx", work_.path()),
              "Anteil,Saldo,Menge,Messwert,Karte,Zeitpunkt\n"
              "0.5,0,3088,1.49953223674211,1234567890123456,2024/01/02\n"
              "-0.62,12.5,0,379.333333333333,4111111111111111,2024/01/03\n"
              "0.097,0,12,1772.74999999951,,\n");
}

// A column that holds a number-like value its rule cannot read stays text whole, so that no sum
// quietly skips part of it; words and missing-value markers do not hold a column back.
TEST_F(ValueTypingTest, NoColumnIsLeftHalfNumbersHalfText) {
    const json sheet = convert(
        "Version;Betrag;Bereich;Tag\n"
        "1.2.10;12,50;7;28.02.2024\n"
        "2.1.0;k.A.;12-34;29.02.2024\n"
        "3.11.12;-;9;storniert\n");
    EXPECT_EQ(sheet["cells"], json::parse(R"J([
        [["Version","s"],["Betrag","s"],["Bereich","s"],["Tag","s"]],
        [["1.2.10","s"],[12.5,"n"],["7","s"],["2024-02-28 00:00:00","d"]],
        [["2.1.0","s"],["k.A.","s"],["12-34","s"],["2024-02-29 00:00:00","d"]],
        [["3.11.12","s"],["-","s"],["9","s"],["storniert","s"]]
    ])J"));
    EXPECT_EQ(ignored_ranges(work_ / "bank.xlsx"), "A2:A4 C2:C4");
    EXPECT_EQ(column_lines(),
              (std::vector<std::string>{
                  "Spalte A \"Version\" bleibt Text, weil sich \"2.1.0\" nicht wie ihre übrigen "
                  "Datumswerte lesen lässt: bank.csv",
                  "Spalte B \"Betrag\" als Zahlen mit Dezimalkomma geschrieben: bank.csv",
                  "Spalte C \"Bereich\" bleibt Text, weil sich \"12-34\" nicht wie ihre übrigen "
                  "Zahlen lesen lässt: bank.csv",
                  "Spalte D \"Tag\" als Datums- und Zeitwerte geschrieben: bank.csv"}));
}

// What a column cannot settle alone, its file settles: the delimiter, and the marks its other
// columns settle when they agree. The last column of each file is the one in question.
TEST_F(ValueTypingTest, TheFileSettlesTheDecimalMarkOfAmbiguousColumns) {
    const struct {
        const char* what;
        const char* csv;
        const char* cells;  // the last column's data cells
        const char* line;   // its log line
    } cases[] = {
        {"unquoted values of a comma-delimited file", "Name,Kurs\nAnna,45.125\nBen,12.500\n",
         R"([[45.125,"n"],[12.5,"n"]])",
         "Spalte B \"Kurs\" als Zahlen mit Dezimalpunkt geschrieben (in einer durch Kommas "
         "getrennten Datei): bank.csv"},
        {"a quoted comma beside a settled point", "Preis,Menge\n3.75,\"2,500\"\n1.5,\"1,250\"\n",
         R"([[2500,"n"],[1250,"n"]])",
         "Spalte B \"Menge\" als Zahlen mit Dezimalpunkt geschrieben (wie in den übrigen "
         "Spalten der Datei): bank.csv"},
        {"a decimal comma settled by another column", "Preis;Menge\n12,50;1.234\n3,10;2.500\n",
         R"([[1234,"n"],[2500,"n"]])",
         "Spalte B \"Menge\" als Zahlen mit Dezimalkomma geschrieben (wie in den übrigen "
         "Spalten der Datei): bank.csv"},
        {"settled marks that disagree", "Preis;Kurs;Menge\n12,50;3.75;1.234\n3,10;1.5;2.500\n",
         R"([["1.234","s"],["2.500","s"]])",
         "Spalte C \"Menge\" bleibt Text, weil das Dezimalzeichen ihrer Zahlen nicht eindeutig "
         "ist (wie bei 1.234): bank.csv"},
    };
    for (const auto& c : cases) {
        const json sheet = convert(c.csv);
        json last;
        for (size_t row = 1; row < sheet["cells"].size(); ++row)
            last.push_back(sheet["cells"][row].back());
        EXPECT_EQ(last, json::parse(c.cells)) << c.what;
        EXPECT_EQ(column_lines().back(), c.line) << c.what;
    }
}

TEST_F(ValueTypingTest, PastTheWorkbooksFormatsRareLooksShareTheCommonOneWithTheirDecimals) {
    // 288 looks beside the common one.
    const json sheet = convert(test_support::many_looks_csv(1, 9, 20));
    const std::string styles = package_part(work_ / "bank.xlsx", "xl/styles.xml");
    size_t formats = 0;
    for (size_t at = styles.find("<numFmt "); at != std::string::npos;
         at = styles.find("<numFmt ", at + 1))
        ++formats;
    EXPECT_LE(formats, 200u);
    EXPECT_GT(formats, 150u);
    size_t shared = 0;
    for (size_t row = 1; row < sheet["cells"].size(); ++row) {
        const std::string ref = "A" + std::to_string(row + 1);
        ASSERT_EQ(sheet["cells"][row][0][1], "n") << ref;
        const std::string code = sheet["formats"][ref];
        // Every value still shows all its decimals: "1.234,555" in "0.000".
        const size_t written = row <= 20 ? 2 : test_support::many_looks_decimals(row - 21, 1, 9);
        EXPECT_EQ(test_support::format_decimals(code), written) << ref << " " << code;
        if (code.find('"') == std::string::npos && row > 20)
            ++shared;
    }
    EXPECT_GT(shared, 0u);
    size_t told = 0;
    for (const auto& entry : base_.log_entries())
        told += entry.find("Zahlenformate") != std::string::npos ? 1 : 0;
    EXPECT_EQ(told, 1u);
}

TEST_F(ValueTypingTest, OnlyTheHeaderStaysTextWhateverItHolds) {
    const json sheet = convert("2024;12,5\n1;2\n");
    EXPECT_EQ(sheet["cells"][0], json::parse(R"J([["2024","s"],["12,5","s"]])J"));
    EXPECT_EQ(sheet["cells"][1], json::parse(R"J([[1,"n"],[2,"n"]])J"));
}

}  // namespace

namespace {

// Rows past the first ones still decide a column: a code far down keeps its whole column text,
// while a column they agree with stays typed. Those rows are checked beside the sheet being
// written, in batches; the column's decision must wait for the last of them.
TEST_F(ValueTypingTest, ValuesFarDownTheFileStillDecideTheirColumn) {
    std::string csv = "Nr;Betrag;Notiz\n";
    for (int row = 1; row <= 40000; ++row) {
        csv += (row == 35000 ? std::string("0815") : std::to_string(row)) + ";" +
               std::to_string(row % 1000) + ",50;x\n";
    }
    const json sheet = convert(csv);
    EXPECT_EQ(sheet["cells"][1][0], json::parse(R"(["1", "s"])"));
    EXPECT_EQ(sheet["cells"][35000][0], json::parse(R"(["0815", "s"])"));
    EXPECT_EQ(sheet["cells"][1][1], json::parse(R"([1.5, "n"])"));
    EXPECT_EQ(sheet["cells"][40000][1], json::parse(R"([0.5, "n"])"));
    EXPECT_EQ(column_lines(),
              (std::vector<std::string>{
                  "Spalte A \"Nr\" bleibt Text, weil sie Codes mit führender Null oder mehr als "
                  "15 Ziffern enthält: bank.csv",
                  "Spalte B \"Betrag\" als Zahlen mit Dezimalkomma geschrieben: bank.csv"}));
}

}  // namespace
