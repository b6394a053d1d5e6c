// Features that share code, taken together: lines above the table, byte-order marks at line
// starts, the three kinds of line end, NUL and control bytes, UTF-16, typed and code columns,
// tables longer than a sheet and both merges. Each row is a small generated fixture and the
// workbook it must give, read back with openpyxl.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch/merge_append.hpp"
#include "batch/merge_tabs.hpp"
#include "converter/conversion.hpp"
#include "converter/sheet_series.hpp"
#include "merge_fixture.hpp"

namespace combinations {
namespace {

using batch_test::BatchModuleTest;
using nlohmann::json;

const std::string MARK = "\xEF\xBB\xBF";  // a byte-order mark in UTF-8

const config::Settings QUIET = config::Settings::parse(R"({"auto_open_explorer": false})");

// The text with its LF line ends replaced by `line_end`.
std::string with_line_ends(const std::string& text, const std::string& line_end) {
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += line_end;
        else
            out += c;
    }
    return out;
}

// The text with a delimiter ending each of its lines but the empty ones, as some banks export.
std::string with_ending_delimiters(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && i > 0 && text[i - 1] != '\n')
            out += ';';
        out += text[i];
    }
    return out;
}

// UTF-8 text as UTF-16, with or without a byte-order mark in front.
std::string utf16(const std::string& text, bool big_endian, bool mark = true) {
    std::u16string units;
    if (mark)
        units += u'\uFEFF';
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += static_cast<size_t>(length);
        if (point >= 0x10000) {
            units += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(point);
        }
    }
    std::string bytes;
    for (const char16_t unit : units) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += big_endian ? high : low;
        bytes += big_endian ? low : high;
    }
    return bytes;
}

enum class Run { Single, Append, Tabs };

struct Input {
    std::string name;
    std::string bytes;
};

struct CombinationCase {
    std::string what;
    Run run;
    std::vector<Input> inputs;
    // [{"name", "ref" (of the sheet's one table), "cells": [[[value, type], ...], ...]}]
    json sheets;
};

// Ranges marked as text meant as such ("C2:C3 C4:C5 D2"), each column's rows joined where they
// meet: "C2:C5 D2". The writer may split a column's range where its blocks of rows change.
std::string joined_ranges(const std::string& ranges) {
    std::map<std::string, std::vector<std::pair<unsigned long, unsigned long>>> columns;
    std::istringstream words(ranges);
    for (std::string range; words >> range;) {
        const auto colon = range.find(':');
        const std::string first = range.substr(0, colon);
        const std::string last = colon == std::string::npos ? first : range.substr(colon + 1);
        const auto digits = first.find_first_of("0123456789");
        columns[first.substr(0, digits)].emplace_back(std::stoul(first.substr(digits)),
                                                      std::stoul(last.substr(digits)));
    }
    std::string joined;
    for (auto& [column, spans] : columns) {
        std::sort(spans.begin(), spans.end());
        std::vector<std::pair<unsigned long, unsigned long>> merged;
        for (const auto& span : spans) {
            if (!merged.empty() && span.first <= merged.back().second + 1)
                merged.back().second = std::max(merged.back().second, span.second);
            else
                merged.push_back(span);
        }
        for (const auto& [from, to] : merged) {
            joined += (joined.empty() ? "" : " ") + column + std::to_string(from);
            if (to != from)
                joined += ":" + column + std::to_string(to);
        }
    }
    return joined;
}

class FeatureCombinations : public BatchModuleTest {
  protected:
    // Runs the case and returns the workbook written, or "" after a failure.
    std::string convert(const CombinationCase& c) {
        std::vector<std::string> paths;
        for (const Input& input : c.inputs)
            paths.push_back(write_csv(input.name, input.bytes).string());
        const std::string merged = (files_ / "zusammen.xlsx").string();
        switch (c.run) {
            case Run::Single:
                return converter::run_conversion(paths.front(), &QUIET).value_or("");
            case Run::Append:
                return batch::merge_append(paths, merged, QUIET).value_or("");
            case Run::Tabs:
                return batch::merge_to_tabs(paths, merged, QUIET).value_or("");
        }
        return "";
    }
};

// The header and rows a user of a German bank export expects back, typed: dates, amounts with a
// decimal comma, postcodes kept as text.
const char* BANK_TABLE =
    "Datum;Betrag;PLZ;Text\n"
    "02.01.2024;-84,00;01067;Miete\n"
    "03.01.2024;1.234,56;80331;Zins\n";
const char* BANK_CELLS = R"J([
    [["Datum","s"],["Betrag","s"],["PLZ","s"],["Text","s"]],
    [["2024-01-02 00:00:00","d"],[-84,"n"],["01067","s"],["Miete","s"]],
    [["2024-01-03 00:00:00","d"],[1234.56,"n"],["80331","s"],["Zins","s"]]])J";

// The sheet of BANK_TABLE below those rows, its data rows `times` over (as merged from as many
// files).
json bank_sheet(const std::string& name, const std::string& ref, const std::string& rows_above,
                int times = 1) {
    json cells = json::parse(rows_above);
    const json table = json::parse(BANK_CELLS);
    cells.push_back(table[0]);
    for (int i = 0; i < times; ++i) {
        for (size_t row = 1; row < table.size(); ++row)
            cells.push_back(table[row]);
    }
    // The postcodes are codes: marked from the first data row below the header.
    const auto header_row = std::stoul(ref.substr(1, ref.find(':') - 1));
    const std::string marked = "C" + std::to_string(header_row + 1) + ":C" +
                               std::to_string(header_row + (table.size() - 1) * times);
    return {{"name", name}, {"ref", ref}, {"cells", cells}, {"marked", marked}};
}

const char* NO_ROWS_ABOVE = "[]";
// "Konto;123456", "Umsätze" and the empty row below them.
const char* ACCOUNT_ROWS = R"J([
    [["Konto","s"],["123456","s"],[null,null],[null,null]],
    [["Umsätze","s"],[null,null],[null,null],[null,null]],
    [[null,null],[null,null],[null,null],[null,null]]])J";
const std::string ACCOUNT_LINES = "Konto;123456\nUmsätze\n\n";

// Marks at line starts, as joined exports leave them: an unquoted and a quoted first value, and
// a last line without its line end.
const std::string MARKED_TABLE = MARK + "Nr;Wert;Datum\n1;2,5;02.01.2024\n" + MARK +
                                 "3;4,5;03.01.2024\n" + MARK + "\"5\";6,5;04.01.2024\n" + MARK +
                                 "7;8,5;05.01.2024";
const char* MARKED_CELLS = R"J([
    [["Nr","s"],["Wert","s"],["Datum","s"]],
    [[1,"n"],[2.5,"n"],["2024-01-02 00:00:00","d"]],
    [[3,"n"],[4.5,"n"],["2024-01-03 00:00:00","d"]],
    [[5,"n"],[6.5,"n"],["2024-01-04 00:00:00","d"]],
    [[7,"n"],[8.5,"n"],["2024-01-05 00:00:00","d"]]])J";

json marked_sheet(const std::string& name) {
    return {{"name", name}, {"ref", "A1:C5"}, {"cells", json::parse(MARKED_CELLS)}};
}

std::vector<CombinationCase> short_cases() {
    std::vector<CombinationCase> cases;
    const std::pair<const char*, std::string> line_ends[] = {
        {"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};
    for (const auto& [name, line_end] : line_ends) {
        cases.push_back({std::string("marks at line starts, ") + name,
                         Run::Single,
                         {{"marken.csv", with_line_ends(MARKED_TABLE, line_end)}},
                         json::array({marked_sheet("Daten-Export")})});
        cases.push_back({std::string("lines above a typed table, ") + name,
                         Run::Single,
                         {{"bank.csv", with_line_ends(ACCOUNT_LINES + BANK_TABLE, line_end)}},
                         json::array({bank_sheet("Daten-Export", "A4:D6", ACCOUNT_ROWS)})});
    }
    for (const bool big_endian : {false, true}) {
        const std::string order = big_endian ? "BE" : "LE";
        cases.push_back({"UTF-16 " + order + ", typed and code columns, CR LF",
                         Run::Single,
                         {{"bank.csv", utf16(with_line_ends(BANK_TABLE, "\r\n"), big_endian)}},
                         json::array({bank_sheet("Daten-Export", "A1:D3", NO_ROWS_ABOVE)})});
        // The mark at a line start is U+FEFF in the file's own encoding.
        cases.push_back(
            {"UTF-16 " + order + ", marks at line starts, CR",
             Run::Single,
             {{"marken.csv",
               utf16(with_line_ends(MARKED_TABLE.substr(MARK.size()), "\r"), big_endian)}},
             json::array({marked_sheet("Daten-Export")})});
    }
    cases.push_back({"UTF-16 LE without a mark, lines above a typed table",
                     Run::Single,
                     {{"bank.csv", utf16(ACCOUNT_LINES + BANK_TABLE, false, false)}},
                     json::array({bank_sheet("Daten-Export", "A4:D6", ACCOUNT_ROWS)})});
    // A delimiter ending every line makes no column, also below lines above the table and in
    // UTF-16; an append merge lines such an input up with one written without.
    cases.push_back(
        {"a delimiter ending every line, lines above a typed table, CR LF",
         Run::Single,
         {{"bank.csv", with_line_ends(with_ending_delimiters(ACCOUNT_LINES + BANK_TABLE), "\r\n")}},
         json::array({bank_sheet("Daten-Export", "A4:D6", ACCOUNT_ROWS)})});
    cases.push_back({"a delimiter ending every line, UTF-16 LE",
                     Run::Single,
                     {{"bank.csv", utf16(with_ending_delimiters(BANK_TABLE), false)}},
                     json::array({bank_sheet("Daten-Export", "A1:D3", NO_ROWS_ABOVE)})});
    cases.push_back({"append merge of inputs with and without a delimiter ending every line",
                     Run::Append,
                     {{"mit.csv", with_ending_delimiters(BANK_TABLE)}, {"ohne.csv", BANK_TABLE}},
                     json::array({bank_sheet("Merged Data", "A1:D5", NO_ROWS_ABOVE, 2)})});
    // Exports joined one after the other: the second's byte-order mark stands before its
    // repeated header, which is left out once the mark is gone, and the columns stay typed.
    cases.push_back({"joined exports, a mark before the repeated header, CR",
                     Run::Single,
                     {{"quartal.csv", with_line_ends(BANK_TABLE + MARK + BANK_TABLE, "\r")}},
                     json::array({bank_sheet("Daten-Export", "A1:D5", NO_ROWS_ABOVE, 2)})});
    cases.push_back(
        {"joined exports, a mark before the repeated header, a delimiter ending every line",
         Run::Single,
         {{"quartal.csv",
           with_line_ends(with_ending_delimiters(BANK_TABLE + MARK + BANK_TABLE), "\r\n")}},
         json::array({bank_sheet("Daten-Export", "A1:D5", NO_ROWS_ABOVE, 2)})});
    // Dropped from their cells before the values are read: the amounts are numbers, the codes
    // keep their leading zero.
    cases.push_back({"NUL and control bytes in typed and code columns, CR",
                     Run::Single,
                     {{"bank.csv", std::string("Datum;Betrag;PLZ;Text\r02.01.2024") + '\0' +
                                       ";-84,00" + std::string(2, '\0') +
                                       ";\x02"
                                       "01067;Miete\r03.01.2024;1.234,56\x01;80331\x1F;Zins\r"}},
                     json::array({bank_sheet("Daten-Export", "A1:D3", NO_ROWS_ABOVE)})});
    cases.push_back({"lines above the table, a mark at the header's start, CR",
                     Run::Single,
                     {{"bank.csv", with_line_ends(MARK + ACCOUNT_LINES + MARK + BANK_TABLE, "\r")}},
                     json::array({bank_sheet("Daten-Export", "A4:D6", ACCOUNT_ROWS)})});

    // Merges of files that each bring another feature: every sheet as its file alone gives it.
    cases.push_back(
        {"tabs merge of a preamble, UTF-16 with CR and marks at line starts",
         Run::Tabs,
         {{"bank.csv", ACCOUNT_LINES + BANK_TABLE},
          {"utf16.csv", utf16(with_line_ends(BANK_TABLE, "\r"), true)},
          {"marken.csv", with_line_ends(MARKED_TABLE, "\r\n")}},
         json::array({bank_sheet("bank", "A4:D6", ACCOUNT_ROWS),
                      bank_sheet("utf16", "A1:D3", NO_ROWS_ABOVE), marked_sheet("marken")})});
    // Each input's lines above its table stand above the merged table in a block under the
    // file's name; they never become rows or the header of the table.
    cases.push_back({"append merge of files with lines above their tables",
                     Run::Append,
                     {{"bank.csv", ACCOUNT_LINES + BANK_TABLE},
                      {"ohne.csv", BANK_TABLE},
                      {"bericht.csv", "Bericht\nStand 2024\n\n" + std::string(BANK_TABLE)}},
                     json::array({bank_sheet("Merged Data", "A8:D14", R"J([
                         [["bank.csv","s"],[null,null],[null,null],[null,null]],
                         [["Konto","s"],["123456","s"],[null,null],[null,null]],
                         [["Umsätze","s"],[null,null],[null,null],[null,null]],
                         [["bericht.csv","s"],[null,null],[null,null],[null,null]],
                         [["Bericht","s"],[null,null],[null,null],[null,null]],
                         [["Stand 2024","s"],[null,null],[null,null],[null,null]],
                         [[null,null],[null,null],[null,null],[null,null]]])J",
                                             3)})});
    // Each input's values decide its own columns, whatever its encoding and line ends.
    cases.push_back(
        {"append merge of a German and an English file in UTF-16, with marks and CR",
         Run::Append,
         {{"de.csv",
           with_line_ends(MARK + "Betrag;Datum\n-84,00;02.01.2024\n" + MARK + "1.234;03.01.2024\n",
                          "\r")},
          {"en.csv",
           utf16("Betrag,Datum\r\n\"1,234.56\",01/13/2024\r\n\"2,500\",01/02/2024\r\n", false)}},
         json::parse(R"J([{"name": "Merged Data", "ref": "A1:B5", "cells": [
             [["Betrag","s"],["Datum","s"]],
             [[-84,"n"],["2024-01-02 00:00:00","d"]],
             [[1234,"n"],["2024-01-03 00:00:00","d"]],
             [[1234.56,"n"],["2024-01-13 00:00:00","d"]],
             [[2500,"n"],["2024-01-02 00:00:00","d"]]]}])J")});
    // Columns in another order: each input's values are read by its own column's rule, and its
    // codes are marked where its column stands in the merged table.
    cases.push_back({"append merge of typed inputs with their columns in another order",
                     Run::Append,
                     {{"a.csv", "Datum;Betrag;PLZ\n02.01.2024;1,5;80331\n"},
                      {"b.csv", "PLZ;Betrag;Datum\n01067;2,5;03.01.2024\n"}},
                     json::parse(R"J([{"name": "Merged Data", "ref": "A1:C3", "marked": "C3",
                         "cells": [
                         [["Datum","s"],["Betrag","s"],["PLZ","s"]],
                         [["2024-01-02 00:00:00","d"],[1.5,"n"],[80331,"n"]],
                         [["2024-01-03 00:00:00","d"],[2.5,"n"],["01067","s"]]]}])J")});
    // One input's postcodes are plain numbers, another's are codes: only the codes are marked.
    cases.push_back({"append merge of postcodes that are numbers in one input and codes in another",
                     Run::Append,
                     {{"zahlen.csv", "PLZ;Ort\n80331;München\n10115;Berlin\n"},
                      {"codes.csv", "PLZ;Ort\n01067;Dresden\n"},
                      {"mehr.csv", "PLZ;Ort\n20095;Hamburg\n"}},
                     json::parse(R"J([{"name": "Merged Data", "ref": "A1:B5", "marked": "A4",
                         "cells": [
                         [["PLZ","s"],["Ort","s"]],
                         [[80331,"n"],["München","s"]],
                         [[10115,"n"],["Berlin","s"]],
                         [["01067","s"],["Dresden","s"]],
                         [[20095,"n"],["Hamburg","s"]]]}])J")});
    return cases;
}

TEST_F(FeatureCombinations, SmallFixturesGiveTheWorkbookEachFeatureAloneWouldGive) {
    for (const CombinationCase& c : short_cases()) {
        SCOPED_TRACE(c.what);
        const std::string workbook = convert(c);
        ASSERT_FALSE(workbook.empty()) << base_.log_entries().back();
        const json sheets = batch_test::sheets_of(workbook);
        ASSERT_EQ(sheets.size(), c.sheets.size());
        for (size_t i = 0; i < sheets.size(); ++i) {
            const json& expected = c.sheets[i];
            EXPECT_EQ(sheets[i]["name"], expected["name"]);
            ASSERT_EQ(sheets[i]["tables"].size(), 1u) << sheets[i]["name"];
            const std::string ref = sheets[i]["tables"][0]["ref"];
            EXPECT_EQ(ref, expected["ref"]);
            EXPECT_EQ(sheets[i]["cells"], expected["cells"]);
        }
        // The columns kept as text (codes) are marked so that Excel shows no warning, each
        // input's rows by its own columns.
        const json glimpse = test_support::glimpse_with_openpyxl(workbook, 0)["sheets"];
        for (size_t i = 0; i < sheets.size(); ++i) {
            if (c.sheets[i].contains("marked")) {
                EXPECT_EQ(joined_ranges(glimpse[i]["marked"]), c.sheets[i]["marked"])
                    << sheets[i]["name"];
            }
        }
    }
}

// Tables longer than a sheet, together with what moves their sheet edge or decides their
// columns. Each file is generated in one piece; only the top of each sheet is read back, with the
// last row of every sheet taken from its part.
using converter::SHEET_DATA_ROWS;

// "Nr;Betrag;PLZ" and rows numbered from `first`: amounts like "1.234" that either mark could
// mean, postcodes of five digits; the row numbered `deciding` holds "12,5" and "01067", which
// settle the column as decimal comma and as codes.
std::string typed_rows(size_t first, size_t last, size_t deciding) {
    std::string text = "Nr;Betrag;PLZ\n";
    text.reserve(last * 22);
    for (size_t n = first; n <= last; ++n) {
        text += std::to_string(n);
        if (n == deciding) {
            text += ";12,5;01067\n";
        } else {
            text += ";1." + std::to_string(100 + n % 900) + ";" + std::to_string(10000 + n % 100) +
                    "\n";
        }
    }
    return text;
}

// A row of typed_rows as it must come back under a decimal comma with the postcodes as text.
json typed_row(size_t n, size_t deciding) {
    if (n == deciding)
        return json::array({{n, "n"}, {12.5, "n"}, {"01067", "s"}});
    return json::array({{n, "n"}, {1100 + n % 900, "n"}, {std::to_string(10000 + n % 100), "s"}});
}

json typed_rows_read(size_t first, size_t last, size_t deciding) {
    json rows = json::array();
    for (size_t n = first; n <= last; ++n)
        rows.push_back(typed_row(n, deciding));
    return rows;
}

// "Bericht", "Stand 2024", an empty line, then "Nr;Text" and `rows` rows "n;r".
std::string numbered_below_lines(size_t rows) {
    std::string text = "Bericht\nStand 2024\n\nNr;Text\n";
    text.reserve(rows * 11);
    for (size_t n = 1; n <= rows; ++n)
        text += std::to_string(n) + ";r\n";
    return text;
}

json numbered_rows(size_t first, size_t last) {
    json rows = json::array();
    for (size_t n = first; n <= last; ++n)
        rows.push_back(json::array({{n, "n"}, {"r", "s"}}));
    return rows;
}

json rows_then(json rows, const json& more) {
    for (const json& row : more)
        rows.push_back(row);
    return rows;
}

const char* LINES_ABOVE = R"J([
    [["Bericht","s"],[null,null]], [["Stand 2024","s"],[null,null]], [[null,null],[null,null]],
    [["Nr","s"],["Text","s"]]])J";

struct SheetGlimpse {
    std::string name;
    std::string ref;
    json head;  // the sheet's top rows, [value, type] pairs
    size_t last_row;
    std::string last_number;  // the last row's first value, as stored
    std::string marked = "";  // the ranges marked as text meant as such, joined
};

struct LongCase {
    std::string what;
    Run run;
    std::vector<Input> (*inputs)();
    std::vector<SheetGlimpse> sheets;
    std::string warning;  // the WARNING about the further sheets, without the file's path
};

class LongFeatureCombinations : public FeatureCombinations {
  protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "a million rows are left to the plain build";
#endif
        FeatureCombinations::SetUp();
    }
};

// The first sheet holds 1,048,572 data rows below three lines and its header.
constexpr size_t BELOW_LINES = SHEET_DATA_ROWS - 3;

TEST_F(LongFeatureCombinations, TablesGoOnOverFurtherSheetsWithWhatDecidedTheirEdgeAndColumns) {
    const json header_nr_text = json::parse(R"J([[["Nr","s"],["Text","s"]]])J");
    const json header_typed = json::parse(R"J([[["Nr","s"],["Betrag","s"],["PLZ","s"]]])J");
    const size_t deciding = SHEET_DATA_ROWS + 2;
    const std::vector<LongCase> cases = {
        // A table a sheet would hold alone goes on because the lines above take room.
        {"lines above a table of a sheet's length",
         Run::Single,
         [] {
             return std::vector<Input>{{"lang.csv", numbered_below_lines(SHEET_DATA_ROWS)}};
         },
         {{"Daten-Export", "A4:B1048576", rows_then(json::parse(LINES_ABOVE), numbered_rows(1, 2)),
           1048576, std::to_string(BELOW_LINES)},
          {"Daten-Export (2)", "A1:B4",
           rows_then(header_nr_text, numbered_rows(BELOW_LINES + 1, SHEET_DATA_ROWS)), 4,
           std::to_string(SHEET_DATA_ROWS)}},
         "Die Tabelle hat 1048575 Datenzeilen, mehr als das erste Excel-Blatt unter den Zeilen vor "
         "der Tabelle fasst (1048572); sie geht auf 2 Blättern weiter ("
         "\"Daten-Export\", \"Daten-Export (2)\"), jedes mit der Kopfzeile: "},
        // Values on the second sheet decide the columns of the first.
        {"typed columns decided by a row on the further sheet",
         Run::Single,
         [] {
             return std::vector<Input>{
                 {"werte.csv", typed_rows(1, SHEET_DATA_ROWS + 3, SHEET_DATA_ROWS + 2)}};
         },
         {{"Daten-Export", "A1:C1048576", rows_then(header_typed, typed_rows_read(1, 5, deciding)),
           1048576, std::to_string(SHEET_DATA_ROWS), "C2:C1048576"},
          {"Daten-Export (2)", "A1:C4",
           rows_then(header_typed,
                     typed_rows_read(SHEET_DATA_ROWS + 1, SHEET_DATA_ROWS + 3, deciding)),
           4, std::to_string(SHEET_DATA_ROWS + 3), "C2:C4"}},
         "Die Tabelle hat 1048578 Datenzeilen, mehr als ein Excel-Blatt fasst (1048575); sie geht "
         "auf 2 Blättern weiter (\"Daten-Export\", \"Daten-Export (2)\"), jedes mit der "
         "Kopfzeile: "},
        // Across the edge each input keeps its own columns' rules and its codes' marks: the long
        // input's decimal comma, settled on the further sheet, on both sheets; the other inputs'
        // point, before it on the first sheet and after it on the second.
        {"append merge of typed inputs across the sheet edge",
         Run::Append,
         [] {
             return std::vector<Input>{
                 {"vorne.csv", "Nr;Betrag;PLZ\n9000001;1.234;01069\n9000002;3.75;01070\n"},
                 {"lang.csv", typed_rows(1, SHEET_DATA_ROWS + 2, SHEET_DATA_ROWS + 2)},
                 {"punkt.csv", "Nr;Betrag;PLZ\n9000003;1.234;01071\n9000004;3.75;01072\n"}};
         },
         {{"Merged Data", "A1:C1048576",
           rows_then(header_typed,
                     rows_then(json::parse(R"J([[[9000001,"n"],[1.234,"n"],["01069","s"]],
                                                [[9000002,"n"],[3.75,"n"],["01070","s"]]])J"),
                               typed_rows_read(1, 3, deciding))),
           1048576, std::to_string(SHEET_DATA_ROWS - 2), "C2:C1048576"},
          {"Merged Data (2)", "A1:C7",
           rows_then(header_typed,
                     rows_then(typed_rows_read(SHEET_DATA_ROWS - 1, SHEET_DATA_ROWS + 2, deciding),
                               json::parse(R"J([[[9000003,"n"],[1.234,"n"],["01071","s"]]])J"))),
           7, "9000004", "C2:C7"}},
         "Die Tabelle hat 1048581 Datenzeilen, mehr als ein Excel-Blatt fasst (1048575); sie geht "
         "auf 2 Blättern weiter (\"Merged Data\", \"Merged Data (2)\"), jedes mit der Kopfzeile: "},
        // The blocks of lines above the inputs' tables take room on the merged table's first
        // sheet.
        {"append merge of a long table and an input with lines above its table",
         Run::Append,
         [] {
             std::string rest = numbered_below_lines(SHEET_DATA_ROWS);
             rest.erase(0, rest.find("Nr;Text\n1;"));
             return std::vector<Input>{{"kopf.csv", "Bericht\nStand 2024\n\nNr;Text\n0;r\n"},
                                       {"lang.csv", rest}};
         },
         {{"Merged Data", "A5:B1048576",
           rows_then(json::parse(R"J([[["kopf.csv","s"],[null,null]]])J"),
                     rows_then(json::parse(LINES_ABOVE), numbered_rows(0, 0))),
           1048576, std::to_string(SHEET_DATA_ROWS - 5)},
          {"Merged Data (2)", "A1:B6",
           rows_then(header_nr_text, numbered_rows(SHEET_DATA_ROWS - 4, SHEET_DATA_ROWS)), 6,
           std::to_string(SHEET_DATA_ROWS)}},
         "Die Tabelle hat 1048576 Datenzeilen, mehr als das erste Excel-Blatt unter den Zeilen vor "
         "der Tabelle fasst (1048571); sie geht auf 2 Blättern weiter ("
         "\"Merged Data\", \"Merged Data (2)\"), jedes mit der Kopfzeile: "},
        {"tabs merge of a long table below lines above it",
         Run::Tabs,
         [] {
             return std::vector<Input>{{"kurz.csv", "Nr;Text\n1;r\n"},
                                       {"lang.csv", numbered_below_lines(SHEET_DATA_ROWS)}};
         },
         {{"kurz", "A1:B2", rows_then(header_nr_text, numbered_rows(1, 1)), 2, "1"},
          {"lang", "A4:B1048576", rows_then(json::parse(LINES_ABOVE), numbered_rows(1, 2)), 1048576,
           std::to_string(BELOW_LINES)},
          {"lang (2)", "A1:B4",
           rows_then(header_nr_text, numbered_rows(BELOW_LINES + 1, SHEET_DATA_ROWS)), 4,
           std::to_string(SHEET_DATA_ROWS)}},
         "Die Tabelle hat 1048575 Datenzeilen, mehr als das erste Excel-Blatt unter den Zeilen vor "
         "der Tabelle fasst (1048572); sie geht auf 2 Blättern weiter ("
         "\"lang\", \"lang (2)\"), jedes mit der Kopfzeile: "},
    };
    for (const LongCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string workbook = convert({c.what, c.run, c.inputs(), {}});
        ASSERT_FALSE(workbook.empty()) << base_.log_entries().back();
        const json sheets = test_support::glimpse_with_openpyxl(workbook, 6)["sheets"];
        ASSERT_EQ(sheets.size(), c.sheets.size());
        for (size_t i = 0; i < sheets.size(); ++i) {
            const SheetGlimpse& expected = c.sheets[i];
            SCOPED_TRACE(expected.name);
            EXPECT_EQ(sheets[i]["name"], expected.name);
            ASSERT_EQ(sheets[i]["tables"].size(), 1u);
            EXPECT_EQ(sheets[i]["tables"][0]["ref"], expected.ref);
            EXPECT_EQ(sheets[i]["head"], expected.head);
            EXPECT_EQ(sheets[i]["last_row"], expected.last_row);
            EXPECT_EQ(sheets[i]["last_values"][0], expected.last_number);
            EXPECT_EQ(joined_ranges(sheets[i]["marked"]), expected.marked);
        }
        const auto entries = base_.log_entries();
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const std::string& entry) {
            return entry.starts_with("WARNING - " + c.warning);
        })) << c.warning;
    }
}

}  // namespace
}  // namespace combinations
