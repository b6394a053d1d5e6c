// Lines about the export before the table are told apart from the table only when that is
// plain: short lines, an empty line (or one of delimiters only) after them, then a header with a
// name in every column and rows exactly as wide. Everything less clear keeps the first line as
// the header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csv/sniff_preamble.hpp"

namespace {

using Lines = std::vector<std::vector<std::string>>;

const std::string TABLE =
    "Datum;Betrag;Text;Saldo\n01.03.;-12,50;Miete;100\n02.03.;5,00;Zins;105\n";

TEST(Preamble, FoundOnlyWhenShortLinesAnEmptyLineAndAConsistentTableFollow) {
    struct Case {
        const char* what;
        std::string text;
        Lines lines;  // empty: no preamble
        uint64_t line_ends;
    };
    std::string ten_lines;
    Lines ten;
    for (int i = 1; i <= 10; ++i) {
        ten_lines += "Zeile " + std::to_string(i) + ";x\n";
        ten.push_back({"Zeile " + std::to_string(i), "x"});
    }
    const Case cases[] = {
        {"one line, empty line", "Umsätze\n\n" + TABLE, {{"Umsätze"}}, 2},
        {"bank export",
         "Konto;123456\nZeitraum;01.03.-31.03.\nUmsätze\n\n" + TABLE,
         {{"Konto", "123456"}, {"Zeitraum", "01.03.-31.03."}, {"Umsätze"}},
         4},
        {"ten lines", ten_lines + "\n" + TABLE, ten, 11},
        {"a line of delimiters separates",
         "Bericht;;;\n;;;\n" + TABLE,
         {{"Bericht", "", "", ""}},
         2},
        {"several empty lines, CR LF", "Bericht\r\n\r\n\r\n" + TABLE, {{"Bericht"}}, 3},
        {"quoted preamble field", "\"Konto; privat\"\n\n" + TABLE, {{"Konto; privat"}}, 2},
        {"no empty line: the first line is the header", "Umsätze\n" + TABLE, {}, 0},
        {"the first line is already the header", TABLE, {}, 0},
        {"header with an empty name", "Bericht\n\nDatum;;Text;Saldo\n1;2;3;4\n", {}, 0},
        {"header narrower than its rows", "Bericht\n\nDatum;Betrag\n1;2;3;4\n", {}, 0},
        {"a row of another width", "Bericht\n\n" + TABLE + "1;2\n", {}, 0},
        {"a line with more than half the fields", "Konto;123;EUR\n\n" + TABLE, {}, 0},
        {"no row below the header", "Bericht\n\nDatum;Betrag;Text;Saldo\n", {}, 0},
        {"a table whose first data row has empty fields",
         "Datum;Betrag;Text;Saldo\n;;x;\n\n01.03.;-12,50;Miete;100\n02.03.;5,00;Zins;105\n",
         {},
         0},
    };
    for (const auto& c : cases) {
        const csv::Preamble preamble = csv::find_preamble(c.text, ';', false, true);
        EXPECT_EQ(preamble.lines, c.lines) << c.what;
        EXPECT_EQ(preamble.line_ends, c.line_ends) << c.what;
        if (!c.lines.empty()) {
            EXPECT_EQ(c.text.substr(preamble.text_length, 6), "Datum;") << c.what;
        } else {
            EXPECT_EQ(preamble.text_length, 0u) << c.what;
        }
    }
}

TEST(Preamble, TheBlankDialectAndAnUnfinishedLastLine) {
    const std::string blank_table = "Datum, Zeit, Wert\n28/01/2018, 00:00, 2\n";
    EXPECT_EQ(csv::find_preamble("Messung\n\n" + blank_table, ',', true, true).lines,
              (Lines{{"Messung"}}));
    // A last line cut off by the end of what was read is not looked at.
    EXPECT_EQ(csv::find_preamble("Bericht\n\nDatum;Betrag\n1;2\n3", ';', false, false).lines,
              (Lines{{"Bericht"}}));
    EXPECT_TRUE(
        csv::find_preamble("Bericht\n\nDatum;Betrag\n1;2\n3", ';', false, true).lines.empty());
}

}  // namespace
