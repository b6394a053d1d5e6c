// Whole workbooks written through the public interface and read back by independent readers.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "xlsx/workbook.hpp"
#include "xlsx_test_support.hpp"

namespace {

using nlohmann::json;
using xlsx_test::ScratchFolder;

// One workbook that exercises what the conversions produce: a styled table with names Excel
// would refuse, every kind of awkward text, widths and a frozen header; and a second sheet with
// an unknown style, no filter and no frozen pane.
void write_sample(const std::filesystem::path& path) {
    xlsx::Workbook book(path);
    xlsx::Worksheet& sheet = book.add_worksheet("Daten-Export");
    const char* header[] = {"ID", "", "Name", "name", "Betrag"};
    for (uint16_t c = 0; c < 5; ++c)
        sheet.write_string(0, c, header[c]);
    sheet.write_number(1, 0, "1");
    sheet.write_string(1, 1, "004711");
    sheet.write_string(1, 2, "Jürgen Müller");
    sheet.write_string(1, 3, "=SUM(A1:A3)");
    sheet.write_number(1, 4, "-1250.75");
    sheet.write_number(2, 0, 2.5);
    sheet.write_string(2, 1, "line one\r\nline two");
    sheet.write_string(2, 2, "_x0041_ stays");
    sheet.write_string(2, 3, std::string("bell\x07") + " and tab\t");
    sheet.write_string(2, 4, "+5");
    // Row 3 is left empty between cells: only B4 and E4 are written.
    sheet.write_string(3, 1, "  leading blanks");
    sheet.write_number(3, 4, "100000");
    sheet.add_table(0, 0, 3, 4, {{"ID", "", "Name", "name", "Betrag"}, "TableStyleMedium 2", true});
    sheet.set_column_width(0, 0, 8);
    sheet.set_column_width(1, 3, 16);
    sheet.set_column_width(4, 4, 60);
    sheet.freeze_panes(1, 0);

    xlsx::Worksheet& second = book.add_worksheet("Zweite Tabelle");
    second.write_string(0, 0, "Spalte");
    second.write_string(1, 0, "Wert");
    second.add_table(0, 0, 1, 0, {{"Spalte"}, "CUSTOM", false});
    book.close();
}

class ReadBackTest : public testing::TestWithParam<std::string> {};

TEST_P(ReadBackTest, ValuesTypesTablesWidthsAndPanesSurvive) {
    const std::string reader = GetParam();
    if (!xlsx_test::reader_available(reader))
        GTEST_SKIP() << reader << " is not installed";
    ScratchFolder folder;
    write_sample(folder / "report.xlsx");
    const json book = xlsx_test::read_back(reader, folder / "report.xlsx");
    ASSERT_FALSE(book.is_null()) << reader << " could not read the workbook";
    ASSERT_EQ(book["sheets"].size(), 2u);

    const json& sheet = book["sheets"][0];
    EXPECT_EQ(sheet["name"], "Daten-Export");
    const json expected_cells = json::parse(R"json({
        "A1": ["s", "ID"], "B1": ["s", "Column2"], "C1": ["s", "Name"], "D1": ["s", "name2"],
        "E1": ["s", "Betrag"],
        "A2": ["n", 1], "B2": ["s", "004711"], "C2": ["s", "Jürgen Müller"],
        "D2": ["s", "=SUM(A1:A3)"], "E2": ["n", -1250.75],
        "A3": ["n", 2.5], "B3": ["s", "line one\r\nline two"], "C3": ["s", "_x0041_ stays"],
        "D3": ["s", "bell\u0007 and tab\t"], "E3": ["s", "+5"],
        "B4": ["s", "  leading blanks"], "E4": ["n", 100000]
    })json");
    EXPECT_EQ(sheet["cells"], expected_cells);
    EXPECT_EQ(sheet["widths_px"],
              json::parse(R"({"A": 61, "B": 117, "C": 117, "D": 117, "E": 425})"));
    EXPECT_EQ(sheet["freeze"], "A2");

    const json& second = book["sheets"][1];
    EXPECT_EQ(second["name"], "Zweite Tabelle");
    EXPECT_EQ(second["cells"], json::parse(R"({"A1": ["s", "Spalte"], "A2": ["s", "Wert"]})"));
    EXPECT_TRUE(second["freeze"].is_null());

    if (reader != "openpyxl")
        return;  // Gnumeric does not read Excel tables
    EXPECT_EQ(sheet["tables"], json::parse(R"([{"name": "Table1", "ref": "A1:E4",
        "style": "TableStyleMedium2", "autofilter": true, "row_stripes": true,
        "columns": ["ID", "Column2", "Name", "name2", "Betrag"]}])"));
    EXPECT_EQ(second["tables"], json::parse(R"([{"name": "Table2", "ref": "A1:A2",
        "style": "CUSTOM", "autofilter": false, "row_stripes": true, "columns": ["Spalte"]}])"));
}

INSTANTIATE_TEST_SUITE_P(Readers, ReadBackTest, testing::Values("openpyxl", "gnumeric"));

// The shared-strings table holds three texts here, so a sheet mixes shared and inline text
// cells; the table is shared by both sheets, and long texts and the header row stay inline.
TEST_P(ReadBackTest, SharedAndInlineTextCellsReadTheSame) {
    const std::string reader = GetParam();
    if (!xlsx_test::reader_available(reader))
        GTEST_SKIP() << reader << " is not installed";
    ScratchFolder folder;
    const auto path = folder / "mixed.xlsx";
    xlsx::WorkbookOptions options;
    options.max_shared_strings = 3;
    const std::string long_text = std::string(200, 'L') + " Ende";
    {
        xlsx::Workbook book(path, options);
        xlsx::Worksheet& sheet = book.add_worksheet("Eins");
        sheet.write_string(0, 0, "Köln");  // header row: written inline
        sheet.write_string(0, 1, "Ort");
        const char* rows[][2] = {{"Köln", " a<b & c "},
                                 {"Köln", "_x0041_\r\n"},
                                 {"Bonn", "Köln"},
                                 {"Wien", " a<b & c "},
                                 {"Bonn", "Wien"}};
        for (uint32_t row = 0; row < 5; ++row) {
            sheet.write_string(row + 1, 0, rows[row][0]);
            sheet.write_string(row + 1, 1, rows[row][1]);
        }
        sheet.write_string(6, 0, long_text);
        sheet.write_number(6, 1, "42");
        xlsx::Worksheet& second = book.add_worksheet("Zwei");
        second.write_string(0, 0, "Kopf");
        second.write_string(1, 0, "Wien");
        second.write_string(1, 1, "Köln");
        book.close();
    }
    const json book = xlsx_test::read_back(reader, path);
    ASSERT_FALSE(book.is_null()) << reader << " could not read the workbook";
    json expected = json::parse(R"json({
        "A1": ["s", "Köln"], "B1": ["s", "Ort"],
        "A2": ["s", "Köln"], "B2": ["s", " a<b & c "],
        "A3": ["s", "Köln"], "B3": ["s", "_x0041_\r\n"],
        "A4": ["s", "Bonn"], "B4": ["s", "Köln"],
        "A5": ["s", "Wien"], "B5": ["s", " a<b & c "],
        "A6": ["s", "Bonn"], "B6": ["s", "Wien"],
        "B7": ["n", 42]
    })json");
    expected["A7"] = json::array({"s", long_text});
    EXPECT_EQ(book["sheets"][0]["cells"], expected);
    EXPECT_EQ(book["sheets"][1]["cells"],
              json::parse(R"({"A1": ["s", "Kopf"], "A2": ["s", "Wien"], "B2": ["s", "Köln"]})"));

    // Both kinds are really there: three shared texts referenced seven times, the rest inline.
    const std::string quoted = xlsx_test::shell_quote(path.string());
    const auto part = [&](const std::string& name) {
        return xlsx_test::run_command("unzip -p " + quoted + " " + name).output;
    };
    EXPECT_NE(part("xl/sharedStrings.xml").find("count=\"7\" uniqueCount=\"3\""),
              std::string::npos);
    const std::string second = part("xl/worksheets/sheet2.xml");
    EXPECT_NE(second.find("<c r=\"A2\" t=\"inlineStr\"><is><t>Wien"), std::string::npos);
    EXPECT_NE(second.find("<c r=\"B2\" t=\"s\"><v>0</v>"), std::string::npos);
}

// A sheet of a few MB is deflated in many blocks on several threads and joined into one entry;
// block boundaries fall wherever the rewritten XML reaches a chunk's end. Text cells make the
// first block choose the thorough level, so blocks of both levels are joined; a second sheet of
// numbers keeps to the quick one.
TEST_P(ReadBackTest, SheetsOfManyBlocksReadBackWhole) {
    const std::string reader = GetParam();
    if (!xlsx_test::reader_available(reader))
        GTEST_SKIP() << reader << " is not installed";
    ScratchFolder folder;
    const auto path = folder / "blocks.xlsx";
    constexpr uint32_t ROWS = 20000;
    const char* const cities[] = {"München", "Köln", "Zürich", "Wien", "Göttingen"};
    json texts = json::object();
    json numbers = json::object();
    {
        xlsx::Workbook book(path);
        xlsx::Worksheet& sheet = book.add_worksheet("Texte");
        xlsx::Worksheet* numbers_sheet = nullptr;
        for (uint32_t row = 0; row < ROWS; ++row) {
            const std::string line = std::to_string(row + 1);
            const std::string city = cities[row * 7 % 5];
            const std::string amount = std::to_string(row * 37 % 10007) + "," + line;
            sheet.write_number(row, 0, static_cast<double>(row));
            sheet.write_string(row, 1, city);
            sheet.write_string(row, 2, amount);
            texts["A" + line] = json::array({"n", row});
            texts["B" + line] = json::array({"s", city});
            texts["C" + line] = json::array({"s", amount});
            if (row % 997 == 5) {
                const std::string long_text = std::string(150, 'x') + " " + line;
                sheet.write_string(row, 3, long_text);
                texts["D" + line] = json::array({"s", long_text});
            }
        }
        numbers_sheet = &book.add_worksheet("Zahlen");
        for (uint32_t row = 0; row < ROWS; ++row) {
            const std::string line = std::to_string(row + 1);
            for (uint16_t column = 0; column < 4; ++column) {
                const double value = static_cast<double>(row * 7919u % 100003u) + column * 0.25;
                numbers_sheet->write_number(row, column, value);
                numbers[std::string(1, static_cast<char>('A' + column)) + line] =
                    json::array({"n", value});
            }
        }
        book.close();
    }
    const json book = xlsx_test::read_back(reader, path);
    ASSERT_FALSE(book.is_null()) << reader << " could not read the workbook";
    EXPECT_TRUE(book["sheets"][0]["cells"] == texts) << reader << ": the text sheet differs";
    EXPECT_TRUE(book["sheets"][1]["cells"] == numbers) << reader << ": the number sheet differs";
}

// Sheets whose compressed data outgrows the writer's memory. The first such sheet's data goes
// into the package behind room for its entry's header, and the close completes the entry
// around it; when that cannot be (a second sheet's data behind it, a head that outgrew its
// room, data of an earlier sheet in front of it) the package is written anew around copies.
struct BigSheetCase {
    const char* name;
    int small_sheets_first;  // sheets of a few rows before the big ones
    int big_sheets;
    bool many_widths_after;  // a width for each of 3,000 columns, set after the data
    uint64_t zip64_threshold;
};

class BigSheetTest : public testing::TestWithParam<std::tuple<BigSheetCase, std::string>> {};

TEST_P(BigSheetTest, ReadsBackWhole) {
    const auto& [test, reader] = GetParam();
    if (!xlsx_test::reader_available(reader))
        GTEST_SKIP() << reader << " is not installed";
    ScratchFolder folder;
    const auto path = folder / "big.xlsx";
    constexpr uint32_t ROWS = 12000;  // about 1.5 MB deflated per sheet
    xlsx_test::RandomText random_text;
    json expected = json::array();
    {
        xlsx::WorkbookOptions options;
        options.zip64_size_threshold = test.zip64_threshold;
        xlsx::Workbook book(path, options);
        for (int s = 0; s < test.small_sheets_first + test.big_sheets; ++s) {
            xlsx::Worksheet& sheet = book.add_worksheet("S" + std::to_string(s + 1));
            const uint32_t rows = s < test.small_sheets_first ? 3 : ROWS;
            json cells = json::object();
            for (uint32_t row = 0; row < rows; ++row) {
                const std::string line = std::to_string(row + 1);
                const std::string long_text = random_text(150);        // written inline
                const std::string short_text = "k" + random_text(11);  // shared
                sheet.write_string(row, 0, long_text);
                sheet.write_string(row, 1, short_text);
                cells["A" + line] = json::array({"s", long_text});
                cells["B" + line] = json::array({"s", short_text});
            }
            if (test.many_widths_after) {
                for (uint16_t column = 0; column < 3000; ++column)
                    sheet.set_column_width(column, column, 8 + column % 97 * 0.5);
            }
            expected.push_back(cells);
        }
        book.close();
    }
    const std::string quoted = xlsx_test::shell_quote(path.string());
    EXPECT_EQ(xlsx_test::run_command("unzip -tq " + quoted).exit_code, 0);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"big.xlsx"});
    const json book = xlsx_test::read_back(reader, path);
    ASSERT_FALSE(book.is_null()) << reader << " could not read the workbook";
    ASSERT_EQ(book["sheets"].size(), expected.size());
    for (std::size_t s = 0; s < expected.size(); ++s) {
        EXPECT_TRUE(book["sheets"][s]["cells"] == expected[s])
            << reader << ": the cells of sheet " << s + 1 << " differ";
    }
    if (test.many_widths_after) {
        EXPECT_EQ(book["sheets"][0]["widths_px"].size(), 3000u) << reader;
    }
}

constexpr uint64_t NO_ZIP64 = 0xFFFFFFFFu;
INSTANTIATE_TEST_SUITE_P(
    Layouts, BigSheetTest,
    testing::Combine(testing::Values(BigSheetCase{"OneBigSheet", 0, 1, false, NO_ZIP64},
                                     BigSheetCase{"OneBigSheetWithZip64Sizes", 0, 1, false, 1000},
                                     BigSheetCase{"TwoBigSheets", 0, 2, false, NO_ZIP64},
                                     BigSheetCase{"HeadOutgrowsItsRoom", 0, 1, true, NO_ZIP64},
                                     BigSheetCase{"SmallSheetBeforeTheBigOne", 1, 1, false,
                                                  NO_ZIP64}),
                     testing::Values("openpyxl", "gnumeric")),
    [](const testing::TestParamInfo<std::tuple<BigSheetCase, std::string>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
    });

TEST(WorkbookPackageTest, WorkbookWithoutTextCellsHasNoSharedStringsPart) {
    ScratchFolder folder;
    const auto path = folder / "numbers.xlsx";
    {
        xlsx::Workbook book(path);
        xlsx::Worksheet& sheet = book.add_worksheet("Zahlen");
        sheet.write_string(0, 0, "n");  // the header row is written inline
        sheet.write_number(1, 0, "1.5");
        book.close();
    }
    const auto quoted = xlsx_test::shell_quote(path.string());
    EXPECT_EQ(xlsx_test::run_command("unzip -tq " + quoted).exit_code, 0);
    EXPECT_EQ(xlsx_test::run_command("zipinfo -1 " + quoted).output.find("sharedStrings"),
              std::string::npos);
    if (xlsx_test::reader_available("openpyxl")) {
        EXPECT_EQ(xlsx_test::read_back("openpyxl", path)["sheets"][0]["cells"],
                  json::parse(R"({"A1": ["s", "n"], "A2": ["n", 1.5]})"));
    }
}

TEST(WorkbookPackageTest, PassesUnzipTestAndHoldsTheExpectedParts) {
    ScratchFolder folder;
    write_sample(folder / "report.xlsx");
    const auto quoted = xlsx_test::shell_quote((folder / "report.xlsx").string());
    EXPECT_EQ(xlsx_test::run_command("unzip -tq " + quoted).exit_code, 0);
    const std::string listing = xlsx_test::run_command("zipinfo -1 " + quoted).output;
    EXPECT_EQ(listing,
              "[Content_Types].xml\n_rels/.rels\nxl/workbook.xml\nxl/_rels/workbook.xml.rels\n"
              "xl/styles.xml\nxl/worksheets/sheet1.xml\nxl/worksheets/_rels/sheet1.xml.rels\n"
              "xl/tables/table1.xml\nxl/worksheets/sheet2.xml\n"
              "xl/worksheets/_rels/sheet2.xml.rels\nxl/tables/table2.xml\nxl/sharedStrings.xml\n");
    // Only the workbook remains: no temporary or spill files.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"report.xlsx"});
}

}  // namespace

// Found by fuzzing: a header row whose names are all empty writes no cell, so the first row
// written was the first data row and the table was refused (a CSV whose first line is ";").
TEST(WorkbookPackageTest, TableWhoseHeaderNamesAreAllEmpty) {
    ScratchFolder folder;
    const auto path = folder / "empty-header.xlsx";
    {
        xlsx::Workbook book(path);
        xlsx::Worksheet& sheet = book.add_worksheet("Daten-Export");
        sheet.write_string(0, 0, "");
        sheet.write_string(0, 1, "");
        sheet.write_number(1, 0, "1");
        sheet.write_string(1, 1, "x");
        sheet.write_number(2, 1, "2");
        sheet.add_table(0, 0, 2, 1, {{}, "TableStyleMedium 2", true});
        EXPECT_EQ(sheet.renamed_table_columns(),
                  (std::vector<xlsx::RenamedColumn>{{0, "", "Column1"}, {1, "", "Column2"}}));
        // Only once: a second such table would need a second row ahead of the first one written.
        EXPECT_THROW(sheet.add_table(0, 3, 2, 4, {}), xlsx::Error);
        book.close();
    }
    EXPECT_EQ(
        xlsx_test::run_command("unzip -tq " + xlsx_test::shell_quote(path.string())).exit_code, 0);
    if (xlsx_test::reader_available("openpyxl")) {
        const json sheet = xlsx_test::read_back("openpyxl", path)["sheets"][0];
        EXPECT_EQ(sheet["cells"], json::parse(R"({"A1": ["s", "Column1"], "B1": ["s", "Column2"],
            "A2": ["n", 1], "B2": ["s", "x"], "B3": ["n", 2]})"));
        EXPECT_EQ(sheet["tables"][0]["ref"], "A1:B3");
    }
}
