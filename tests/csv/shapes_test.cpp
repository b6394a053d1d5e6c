// Files as people get them: lines about the export above the table (empty lines among them, lines
// ending in the delimiter), a delimiter closing every line, no header row, joined exports that
// repeat their header. Each shape is taken only when unmistakable; the near misses keep the first
// line as the header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csv/reader.hpp"
#include "csv/sniff_preamble.hpp"
#include "table_text.hpp"

namespace {

using csv_test::Plain;
using Lines = std::vector<std::vector<std::string>>;

const std::string BANK_EXPORT =
    "Umsatzanzeige;Datei erstellt am: 05.01.2027 10:00\n"
    "\n"
    "IBAN;DE12500105170648489890\n"
    "Kontoname;Girokonto\n"
    "Saldo;1.234,56;EUR\n"
    "\n"
    "Sortierung;Buchungstag absteigend\n"
    "\n"
    "Vorgemerkte und noch nicht gebuchte Umsätze sind nicht Bestandteil dieser Übersicht.\n"
    "\n"
    "Buchungstag;Wertstellung;Status;Zahlungspflichtige*r;Zahlungsempfänger*in;Verwendungszweck;"
    "Umsatztyp;Betrag;Währung\n"
    "02.01.2027;02.01.2027;Gebucht;Max Muster;Stadtwerke;Abschlag;Ausgang;-45,00;EUR\n"
    "03.01.2027;03.01.2027;Gebucht;Firma;Max Muster;Lohn;Eingang;2.100,00;EUR\n";

struct ShapeCase {
    const char* what;
    std::string text;
    Lines preamble;
    bool last_field_no_column;
    bool no_header_row;
};

TEST(TextShape, EachShapeOnlyWhenUnmistakable) {
    const std::string table =
        "Datum;Betrag;Text;Saldo\n01.03.;-12,50;Miete;100\n02.03.;5,00;Zins;105\n";
    const ShapeCase cases[] = {
        {"bank export with empty lines inside the block",
         BANK_EXPORT,
         {{"Umsatzanzeige", "Datei erstellt am: 05.01.2027 10:00"},
          {"IBAN", "DE12500105170648489890"},
          {"Kontoname", "Girokonto"},
          {"Saldo", "1.234,56", "EUR"},
          {"Sortierung", "Buchungstag absteigend"},
          {"Vorgemerkte und noch nicht gebuchte Umsätze sind nicht Bestandteil dieser Übersicht."}},
         false,
         false},
        {"savings bank: every line ends in the delimiter, a preamble above",
         "\"Umsätze Girokonto\";\"Zeitraum: 01.01.2027 - 31.01.2027\";\n\n"
         "\"Buchungstag\";\"Valutadatum\";\"Verwendungszweck\";\"Betrag\";\"Waehrung\";\n"
         "\"02.01.27\";\"02.01.27\";\"Miete\";\"-500,00\";\"EUR\";\n"
         "\"03.01.27\";\"03.01.27\";\"Lohn\";\"2100,00\";\"EUR\";\n",
         {{"Umsätze Girokonto", "Zeitraum: 01.01.2027 - 31.01.2027", ""}},
         true,
         false},
        {"every line ends in the delimiter, no preamble",
         "Buchungstag;Betrag;\n02.01.27;-5;\n03.01.27;7;\n",
         {},
         true,
         false},
        {"only some rows end in the delimiter: the last column stays",
         "a;b;\n1;2;\n3;4;x\n",
         {},
         false,
         false},
        {"the header does not end in the delimiter", "a;b;c\n1;2;\n3;4;\n", {}, false, false},
        {"narrow header over a line of delimiters stays the header",
         "Datum;Messwerte\n;;;;;\n01.01.2027;1;2;3;4;5\n02.01.2027;6;7;8;9;10\n",
         {},
         false,
         false},
        {"narrow text header over a line of delimiters stays the header",
         "Station;Werte\n;;;\nNord;a;b;c\nSüd;d;e;f\n",
         {},
         false,
         false},
        {"a line of delimiters under a title still separates it",
         "Bericht;;;\n;;;\n" + table,
         {{"Bericht", "", "", ""}},
         false,
         false},
        {"a data row is no header below a title", "Bericht\n\n1;2;3\n4;5;6\n", {}, false, false},
        {"a second table after an empty line: the first line stays the header",
         table + "\nName;Ort\nA;B\n",
         {},
         false,
         false},
        {"a title, the table, a second table",
         "Bericht\n\n" + table + "\nName;Ort\nA;B\n",
         {{"Bericht"}},
         false,
         false},
        {"a later block of another width that is no table",
         "Bericht\n\n" + table + "\n1;2\n",
         {},
         false,
         false},
        {"no header row: numbers and dates under numbers and dates",
         "3039154\tEl Tarter\t42.57952\t1.65362\t2012-11-03\n"
         "3039163\tSant Julià de Lòria\t42.46372\t1.49129\t2013-11-23\n"
         "3039604\tPas de la Casa\t42.54277\t1.73361\t2008-06-09\n",
         {},
         false,
         true},
        {"no header row: two number columns are enough", "1;Anna;5\n2;Bernd;6\n", {}, false, true},
        {"one number column keeps the header", "7;Anna;x\n8;Bernd;y\n", {}, false, false},
        {"all-text columns keep the header", "Anna;Berlin\nBernd;Köln\n", {}, false, false},
        {"names over numbers keep the header", "Menge;Preis\n1;2\n3;4\n", {}, false, false},
        {"years as names over other numbers keep the header",
         "Region;2023;2024\nNord;5,5;6\nSüd;7;8\n",
         {},
         false,
         false},
        {"years over years are data", "2023;2024\n2025;2026\n", {}, false, true},
        {"a name over a column of numbers keeps the header",
         "1;2;Summe\n3;4;5\n",
         {},
         false,
         false},
    };
    for (const auto& c : cases) {
        const char delimiter = c.text.find('\t') != std::string::npos ? '\t' : ';';
        const csv::TextShape shape = csv::sniff_shape(c.text, delimiter, false, true);
        EXPECT_EQ(shape.preamble.lines, c.preamble) << c.what;
        EXPECT_EQ(shape.last_field_no_column, c.last_field_no_column) << c.what;
        EXPECT_EQ(shape.no_header_row, c.no_header_row) << c.what;
    }
}

struct ReadCase {
    const char* what;
    std::string text;
    Plain table;
    size_t preamble_lines;
    uint64_t header_line;
    size_t repeated_headers;
    uint64_t first_repeated_line;
    uint64_t narrower_first_line;
};

csv::Table read(const std::string& text, csv::ReadReport& report) {
    csv::MemorySource source(text, "t.csv");
    return csv::read_csv(source, {';', csv::Encoding::Utf8, std::nullopt, {}}, report);
}

TEST(ReadShapes, TheTableAsAPersonReadsIt) {
    std::string late_value = "Buchungstag;Betrag;\n";
    std::vector<std::vector<std::string>> late_rows;
    for (int i = 0; i < 1000; ++i) {
        late_value += "02.01.;" + std::to_string(i) + ";\n";
        late_rows.push_back({"02.01.", std::to_string(i), ""});
    }
    late_value += "03.01.;7;Notiz\n";
    late_rows.push_back({"03.01.", "7", "Notiz"});
    const ReadCase cases[] = {
        {"bank export: the table below the block",
         BANK_EXPORT,
         {{"Buchungstag", "Wertstellung", "Status", "Zahlungspflichtige*r", "Zahlungsempfänger*in",
           "Verwendungszweck", "Umsatztyp", "Betrag", "Währung"},
          {{"02.01.2027", "02.01.2027", "Gebucht", "Max Muster", "Stadtwerke", "Abschlag",
            "Ausgang", "-45,00", "EUR"},
           {"03.01.2027", "03.01.2027", "Gebucht", "Firma", "Max Muster", "Lohn", "Eingang",
            "2.100,00", "EUR"}}},
         6,
         11,
         0,
         0,
         0},
        {"trailing delimiter: no empty last column",
         "\"Buchungstag\";\"Betrag\";\n\"02.01.\";\"-5\";\n;;\n\"03.01.\";\"7\";\n",
         {{"Buchungstag", "Betrag"}, {{"02.01.", "-5"}, {"", ""}, {"03.01.", "7"}}},
         0,
         1,
         0,
         0,
         0},
        {"trailing delimiter: a value in that field past the look still widens the table",
         late_value,
         {{"Buchungstag", "Betrag", "Column3"}, late_rows},
         0,
         1,
         0,
         0,
         0},
        {"joined exports: the repeated headers leave the table, line numbers go on",
         "ID;Name\n1;a\n2;\"b\nc\"\n ID ; Name \n3;d\n\nID;Name\n4\n",
         {{"ID", "Name"}, {{"1", "a"}, {"2", "b\nc"}, {"3", "d"}, {"4", ""}}},
         0,
         1,
         2,
         5,
         9},
        {"a row like the header in part only stays",
         "ID;Name\nID;x\n",
         {{"ID", "Name"}, {{"ID", "x"}}},
         0,
         1,
         0,
         0,
         0},
        {"no header row: Column1 ... and the first line is data; line numbers from 1",
         "1;Anna;5\n2;Bernd;6\n3\n",
         {{"Column1", "Column2", "Column3"},
          {{"1", "Anna", "5"}, {"2", "Bernd", "6"}, {"3", "", ""}}},
         0,
         1,
         0,
         0,
         3},
        {"a preamble, then a repeated header further down",
         "Bericht\n\nA;B\n1;2\nA;B\n3;4\n",
         {{"A", "B"}, {{"1", "2"}, {"3", "4"}}},
         1,
         3,
         1,
         5,
         0},
    };
    for (const auto& c : cases) {
        csv::ReadReport report;
        const csv::Table table = read(c.text, report);
        EXPECT_EQ(csv_test::plain(table), c.table) << c.what;
        EXPECT_EQ(report.preamble_lines, c.preamble_lines) << c.what;
        EXPECT_EQ(report.header_line, c.header_line) << c.what;
        EXPECT_EQ(report.repeated_headers.rows, c.repeated_headers) << c.what;
        EXPECT_EQ(report.repeated_headers.first_line, c.first_repeated_line) << c.what;
        EXPECT_EQ(report.narrower.first_line, c.narrower_first_line) << c.what;
    }
}

// A five-row read sees the same shape as the whole read: the look is the same.
TEST(ReadShapes, ARowLimitedReadFindsTheSameShape) {
    std::string text = "Umsätze\n\nDatum;Betrag;\n";
    for (int i = 0; i < 5000; ++i)
        text += "01.01.;" + std::to_string(i) + ";\n";
    csv::MemorySource source(text, "t.csv");
    csv::ReadReport report;
    const csv::Table table = csv::read_csv(source, {';', csv::Encoding::Utf8, 5, {}}, report);
    EXPECT_EQ(csv_test::plain(table).names, (std::vector<std::string>{"Datum", "Betrag"}));
    EXPECT_EQ(table.row_count(), 5u);
    EXPECT_EQ(report.preamble_lines, 1u);
    EXPECT_TRUE(report.last_field_no_column);
}

struct TablesCase {
    const char* what;
    std::string text;
    std::vector<Plain> tables;  // after split_tables
    std::vector<csv::TableStart> later;
};

// An empty line, then a header of other names with rows as wide as it: a table of its own. Names
// that read as data, a repeat of the first header and a block of the first table's width are
// none.
TEST(ReadShapes, SeveralTablesInOneFileComeApart) {
    const TablesCase cases[] = {
        {"two tables",
         "Region;Umsatz\nNord;1\nSüd;2\n\nProdukt;Menge;Preis\nA;5;1,5\n",
         {{{"Region", "Umsatz"}, {{"Nord", "1"}, {"Süd", "2"}}},
          {{"Produkt", "Menge", "Preis"}, {{"A", "5", "1,5"}}}},
         {{2, 5}}},
        {"three tables below a title, one of the same width with other names",
         "Bericht\n\nA;B\n1;2\n\nC;D\n3;4\n5;6\n\n\nE;F;G\n7;8;9\n",
         {{{"A", "B"}, {{"1", "2"}}},
          {{"C", "D"}, {{"3", "4"}, {"5", "6"}}},
          {{"E", "F", "G"}, {{"7", "8", "9"}}}},
         {{1, 6}, {4, 11}}},
        {"a repeat of the first header before the second table is left out",
         "A;B\n1;2\nA;B\n3;4\n\nC;D;E\nx;y;z\n",
         {{{"A", "B"}, {{"1", "2"}, {"3", "4"}}}, {{"C", "D", "E"}, {{"x", "y", "z"}}}},
         {{2, 6}}},
        {"the first header again after an empty line is no new table",
         "A;B\n1;2\n\nA;B\n3;4\n",
         {{{"A", "B"}, {{"1", "2"}, {"3", "4"}}}},
         {}},
        {"rows after an empty line that read as data are rows",
         "Name;Wert\nA;1\n\nB;2;3\nC;4;5\n",
         {{{"Name", "Wert", "Column3"}, {{"A", "1", ""}, {"B", "2", "3"}, {"C", "4", "5"}}}},
         {}},
        {"a header without rows below it is no table",
         "A;B\n1;2\n\nSumme;Anzahl;Mittel\n",
         {{{"A", "B", "Column3"}, {{"1", "2", ""}, {"Summe", "Anzahl", "Mittel"}}}},
         {}},
    };
    for (const auto& c : cases) {
        csv::ReadReport report;
        const csv::Table table = read(c.text, report);
        EXPECT_EQ(report.later_tables, c.later) << c.what;
        EXPECT_EQ(table.later_tables(), c.later) << c.what;
        std::vector<Plain> parts;
        for (const csv::Table& part : csv::split_tables(table))
            parts.push_back(csv_test::plain(part));
        EXPECT_EQ(parts, c.tables) << c.what;
    }
}

}  // namespace
