// The wording of the reader's log lines and of the table-rename warning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/read_report_log.hpp"
#include "converter/table_rename_log.hpp"

namespace {

using converter::read_summary_message;
using converter::ReadOrigin;
using converter::row_width_message;
using converter::table_renames_message;

// Sets only what the summary line needs; the row-width fields keep their defaults.
csv::ReadReport report_of(csv::Encoding encoding, bool byte_order_mark, char delimiter,
                          bool blank_after_delimiter) {
    csv::ReadReport report;
    report.encoding = encoding;
    report.byte_order_mark = byte_order_mark;
    report.delimiter = delimiter;
    report.blank_after_delimiter = blank_after_delimiter;
    return report;
}

// The summary names encoding and delimiter, each followed by how it was arrived at.
TEST(ReadSummaryMessage, NamesEncodingDelimiterAndWhereTheyCameFrom) {
    struct Case {
        csv::ReadReport report;
        ReadOrigin origin;
        std::string expected;
    };
    // The origin's first flag belongs to the encoding, the second to the delimiter; true gives
    // "eingestellt", false "erkannt". The encoding Utf8Sig alone does not bring in "mit BOM": the
    // second case has no mark in its report and is called plain UTF-8. A blank after the delimiter
    // is mentioned only if the report has one.
    const Case cases[] = {
        {report_of(csv::Encoding::Utf8Sig, true, ';', false),
         {false, false},
         "CSV gelesen: Kodierung UTF-8 mit BOM (erkannt), Trennzeichen Semikolon (;) (erkannt): "
         "d.csv"},
        {report_of(csv::Encoding::Utf8Sig, false, ',', true),
         {false, true},
         "CSV gelesen: Kodierung UTF-8 (erkannt), Trennzeichen Komma (,) mit Leerzeichen danach "
         "(eingestellt): d.csv"},
        {report_of(csv::Encoding::Cp1252, false, '\t', false),
         {true, true},
         "CSV gelesen: Kodierung Windows-1252 (eingestellt), Trennzeichen Tabulator (eingestellt): "
         "d.csv"},
        {report_of(csv::Encoding::Latin1, false, '|', false),
         {false, false},
         "CSV gelesen: Kodierung ISO-8859-1 (Latin-1) (erkannt), Trennzeichen senkrechter Strich "
         "(|) (erkannt): d.csv"},
        {report_of(csv::Encoding::MacRoman, false, ';', false),
         {true, false},
         "CSV gelesen: Kodierung Mac Roman (eingestellt), Trennzeichen Semikolon (;) (erkannt): "
         "d.csv"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_summary_message(c.report, c.origin, "d.csv"), c.expected);
}

TEST(RowWidthMessage, CountsWiderAndNarrowerRowsWithTheirFirstLine) {
    struct Case {
        size_t reference;
        size_t added;
        csv::RowWidthDeviation wider;
        csv::RowWidthDeviation narrower;
        std::string expected;
    };
    // No deviation gives an empty string. For wider rows the number of added columns picks the
    // wording: 0 means that only empty fields at the end were dropped, anything else that the
    // table grew to keep the values. Counts of 1 take the singular, for rows, fields and columns
    // alike.
    const Case cases[] = {
        {2, 0, {}, {}, ""},
        {2,
         0,
         {1, 3},
         {},
         "Zeilen mit abweichender Feldanzahl: 1 Zeile mit mehr als 2 Feldern (erste: Zeile 3), "
         "leere Felder am Ende nicht übernommen: d.csv"},
        {2,
         2,
         {2, 3},
         {1, 9},
         "Zeilen mit abweichender Feldanzahl: 2 Zeilen mit mehr als 2 Feldern (erste: Zeile 3), "
         "Tabelle um 2 Spalten verbreitert, damit kein Wert verloren geht; 1 Zeile mit weniger "
         "als 2 Feldern (erste: Zeile 9), mit leeren Werten aufgefüllt: d.csv"},
        {1,
         1,
         {4, 2},
         {},
         "Zeilen mit abweichender Feldanzahl: 4 Zeilen mit mehr als 1 Feld (erste: Zeile 2), "
         "Tabelle um 1 Spalte verbreitert, damit kein Wert verloren geht: d.csv"},
        {3,
         0,
         {},
         {2, 5},
         "Zeilen mit abweichender Feldanzahl: 2 Zeilen mit weniger als 3 Feldern (erste: Zeile "
         "5), mit leeren Werten aufgefüllt: d.csv"},
    };
    for (const auto& c : cases) {
        // A new report for each case keeps widths and counts of the previous one from leaking in.
        csv::ReadReport report;
        report.reference_width = c.reference;
        report.columns_added = c.added;
        report.wider = c.wider;
        report.narrower = c.narrower;
        EXPECT_EQ(row_width_message(report, "d.csv"), c.expected);
    }
}

TEST(TableRenamesMessage, ListsEveryRenameWithItsColumn) {
    // Without renames there is no message at all.
    EXPECT_EQ(table_renames_message({}, "d.csv"), "");
    // Columns are counted from 0 and shown as Excel letters: 1 is B, and 27 is AB, the 28th
    // column, which also explains the name "Column28".
    EXPECT_EQ(table_renames_message({{1, "1", "1_2"}, {27, "", "Column28"}}, "d.csv"),
              "Spaltennamen der Excel-Tabelle umbenannt, weil sie leer oder doppelt waren: "
              "Spalte B \"1\" \u2192 \"1_2\", Spalte AB \"\" \u2192 \"Column28\": d.csv");
    // 25 renames go past what is listed one by one: the line stops after the 20th, index 19 or
    // column T, and sums up the other five.
    std::vector<xlsx::RenamedColumn> many;
    for (uint32_t column = 0; column < 25; ++column)
        many.push_back({column, "", "Column" + std::to_string(column + 1)});
    const std::string message = table_renames_message(many, "d.csv");
    EXPECT_NE(message.find("Spalte T \"\" \u2192 \"Column20\" und 5 weitere: d.csv"),
              std::string::npos)
        << message;
}

}  // namespace
