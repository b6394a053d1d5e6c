// The XML fragments of the package parts, asserted exactly where Excel is picky about them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xlsx/package_parts.hpp"
#include "xlsx/sheet_parts.hpp"
#include "xlsx/table.hpp"

namespace {

using xlsx::detail::SheetLayout;

// One header row and the names it must become, matched by position. Position counts because a
// blank header is named after its 1-based column: the blank in third place becomes "Column3", not
// "Column2".
struct ColumnNamesCase {
    std::vector<std::string> given;
    std::vector<std::string> expected;
};

class ColumnNamesTest : public testing::TestWithParam<ColumnNamesCase> {};

// Compares the whole vectors, so a dropped, added or reordered name fails as well as a wrongly
// spelled one.
TEST_P(ColumnNamesTest, AreMadeUniqueAndNonEmptyAsExcelNamesThem) {
    EXPECT_EQ(xlsx::detail::make_unique_column_names(GetParam().given), GetParam().expected);
}

// Numbering starts at 2 and moves on past names already in use. In {"A", "A", "A2"} the second "A"
// would become "A2", but the third header owns that name, so it becomes "A3". "Column1" ends in a
// digit too, which is why the blank before a given "Column1" turns into "Column1_2". "GRÖSSE"
// stays as it is beside "Größe" because ß is not treated as equal to SS; "GRÖßE" differs from
// "Größe" by case alone and gets the 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnNamesTest,
    testing::Values(ColumnNamesCase{{"ID", "Name", "Betrag"}, {"ID", "Name", "Betrag"}},
                    ColumnNamesCase{{"", "Name", ""}, {"Column1", "Name", "Column3"}},
                    ColumnNamesCase{{"Name", "Name", "Name"}, {"Name", "Name2", "Name3"}},
                    // Case is ignored, umlauts included; the first spelling is kept.
                    ColumnNamesCase{{"Name", "NAME", "name"}, {"Name", "NAME2", "name3"}},
                    ColumnNamesCase{{"Größe", "GRÖSSE", "GRÖßE"}, {"Größe", "GRÖSSE", "GRÖßE2"}},
                    // A generated name never takes a name given later in the list.
                    ColumnNamesCase{{"A", "A", "A2"}, {"A", "A3", "A2"}},
                    // A name ending in a digit gets its number after an underscore, so that a
                    // repeated "1" does not read as the value 12.
                    ColumnNamesCase{{"1", "1", "2"}, {"1", "1_2", "2"}},
                    ColumnNamesCase{{"1", "1_2", "1"}, {"1", "1_2", "1_3"}},
                    ColumnNamesCase{{"2024", "2024", "Q1", "q1"}, {"2024", "2024_2", "Q1", "q1_2"}},
                    ColumnNamesCase{{"", "Column1"}, {"Column1_2", "Column1"}}));

// A header of more than 255 UTF-16 units became a table column name Excel refuses.
const std::string A254(254, 'a');
// Exactly at the limit, so it must come back unchanged, while 300 letters are cut down to it.
const std::string A255(255, 'a');
// Its four UTF-8 bytes differ from its UTF-16 length, so counting bytes would cut in the wrong
// place: 253 letters and the emoji are 257 bytes but 255 units, and fit.
const std::string EMOJI = "\U0001F600";  // two UTF-16 units
// The suffix counts towards the 255 units. "2" costs one letter and leaves 254; after a digit the
// suffix is "_2", which costs two and leaves 253. Uniqueness has to be judged after the cut, since
// the names ending in x, y and z differ only beyond it.
INSTANTIATE_TEST_SUITE_P(
    LongNames, ColumnNamesTest,
    testing::Values(
        ColumnNamesCase{{std::string(300, 'a')}, {A255}}, ColumnNamesCase{{A255}, {A255}},
        // The cut never splits a surrogate pair: 254 + 2 units do not fit.
        ColumnNamesCase{{A254 + EMOJI + "b"}, {A254}},
        ColumnNamesCase{{std::string(253, 'a') + EMOJI + "b"}, {std::string(253, 'a') + EMOJI}},
        // Names that agree in their first 255 units are still made unique, within
        // the limit, the number replacing the name's end.
        ColumnNamesCase{{A255 + "x", A255 + "y", A255 + "z"}, {A255, A254 + "2", A254 + "3"}},
        ColumnNamesCase{{std::string(300, '1'), std::string(300, '1')},
                        {std::string(255, '1'), std::string(253, '1') + "_2"}}));

// Spaces go wherever they stand, at the ends or between words, but a tab is kept: the blank meant
// here is the space character alone.
TEST(TableStyleNameTest, LosesOnlyItsBlanks) {
    EXPECT_EQ(xlsx::detail::remove_blanks("TableStyleMedium 2"), "TableStyleMedium2");
    EXPECT_EQ(xlsx::detail::remove_blanks(" Table Style Light 9 "), "TableStyleLight9");
    EXPECT_EQ(xlsx::detail::remove_blanks("CUSTOM"), "CUSTOM");
    EXPECT_EQ(xlsx::detail::remove_blanks("Tab\tle"), "Tab\tle");
}

// Rows and columns are zero-based and inclusive in the definition, so rows 0 to 10 and columns 0
// to 2 come out as A1:C11.
TEST(TableXmlTest, WritesRangeColumnsStyleAndFilter) {
    xlsx::detail::TableDefinition table;
    // The id appears three times in the XML: as the id itself and as the number in both name and
    // displayName.
    table.id = 3;
    table.first_row = 0;
    table.last_row = 10;
    table.first_col = 0;
    table.last_col = 2;
    // One name for each column of the range. The second needs XML escaping; the third has a line
    // break, which an XML reader would turn into a space if it stood raw in an attribute, hence
    // the _x000A_ form.
    table.column_names = {"ID", "a&b", "line\nbreak"};
    table.style_name = "TableStyleLight9";
    const std::string body =
        "<tableColumns count=\"3\"><tableColumn id=\"1\" name=\"ID\"/>"
        "<tableColumn id=\"2\" name=\"a&amp;b\"/><tableColumn id=\"3\" name=\"line_x000A_break\"/>"
        "</tableColumns><tableStyleInfo name=\"TableStyleLight9\" showFirstColumn=\"0\" "
        "showLastColumn=\"0\" showRowStripes=\"1\" showColumnStripes=\"0\"/></table>";
    // Kept apart from the body because the filter element belongs exactly between the two.
    const std::string head =
        "<table xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" id=\"3\" "
        "name=\"Table3\" displayName=\"Table3\" ref=\"A1:C11\" totalsRowShown=\"0\">";

    // Searching for the joined text proves that the pieces are adjacent and in this order, while
    // leaving open what precedes the table element.
    table.autofilter = true;
    EXPECT_NE(xlsx::detail::table_xml(table).find(head + "<autoFilter ref=\"A1:C11\"/>" + body),
              std::string::npos);
    // Head and body must now touch, which rules out a leftover autoFilter element between them.
    table.autofilter = false;
    EXPECT_NE(xlsx::detail::table_xml(table).find(head + body), std::string::npos);
}

// A width in characters as the caller gives it, and the value expected in the file.
struct WidthCase {
    double characters;
    double stored;
};

class StoredWidthTest : public testing::TestWithParam<WidthCase> {};

// Width 8 gives (8*7+5)/7*256 = 2230.86, cut to 2230, and 2230/256 = 8.7109375. The expected
// values are multiples of 1/256, which a double holds exactly, so rounding instead of cutting
// would show up clearly.
TEST_P(StoredWidthTest, MatchesWhatExcelStores) {
    EXPECT_DOUBLE_EQ(xlsx::detail::excel_stored_width(GetParam().characters), GetParam().stored)
        << GetParam().characters;
}

// Integer widths follow trunc((N*7+5)/7*256)/256; 8.43 is Excel's default width (64 pixels);
// below one character the padding shrinks with the width (0.5 -> 6 pixels).
INSTANTIATE_TEST_SUITE_P(Cases, StoredWidthTest,
                         testing::Values(WidthCase{0, 0}, WidthCase{0.5, 0.85546875},
                                         WidthCase{1, 1.7109375}, WidthCase{8, 8.7109375},
                                         WidthCase{8.43, 9.140625}, WidthCase{16, 16.7109375},
                                         WidthCase{60, 60.7109375}, WidthCase{255, 255.7109375}));

// One layout is changed step by step, so each expectation also depends on the fields set before
// it.
TEST(SheetViewsTest, FreezesPanesAsExcelWritesThem) {
    SheetLayout layout;
    layout.selected = true;
    EXPECT_EQ(xlsx::detail::sheet_views_xml(layout),
              "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>");

    // The field is a count of frozen rows: with one frozen, the first row that scrolls is row 2,
    // hence A2.
    layout.freeze_row = 1;
    EXPECT_EQ(xlsx::detail::sheet_views_xml(layout),
              "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"><pane ySplit=\"1\" "
              "topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/><selection "
              "pane=\"bottomLeft\" activeCell=\"A2\" sqref=\"A2\"/></sheetView></sheetViews>");

    // Deselecting the sheet must drop the tabSelected attribute altogether rather than write it as
    // 0.
    layout.selected = false;
    layout.freeze_row = 0;
    layout.freeze_col = 2;
    EXPECT_EQ(xlsx::detail::sheet_views_xml(layout),
              "<sheetViews><sheetView workbookViewId=\"0\"><pane xSplit=\"2\" topLeftCell=\"C1\" "
              "activePane=\"topRight\" state=\"frozen\"/><selection pane=\"topRight\" "
              "activeCell=\"C1\" sqref=\"C1\"/></sheetView></sheetViews>");

    // The two frozen columns remain from the step before, so both splits apply. Three panes get a
    // selection, the frozen top-left corner gets none, and the bottom-right one is active.
    layout.freeze_row = 3;
    EXPECT_EQ(xlsx::detail::sheet_views_xml(layout),
              "<sheetViews><sheetView workbookViewId=\"0\"><pane xSplit=\"2\" ySplit=\"3\" "
              "topLeftCell=\"C4\" activePane=\"bottomRight\" state=\"frozen\"/>"
              "<selection pane=\"topRight\" activeCell=\"C1\" sqref=\"C1\"/>"
              "<selection pane=\"bottomLeft\" activeCell=\"A4\" sqref=\"A4\"/>"
              "<selection pane=\"bottomRight\" activeCell=\"C4\" sqref=\"C4\"/>"
              "</sheetView></sheetViews>");
}

// Without widths the result is an empty string, not an empty cols element, which the schema does
// not allow.
TEST(ColsTest, GroupsAdjacentEqualWidthsAndHidesZeroWidth) {
    SheetLayout layout;
    EXPECT_EQ(xlsx::detail::cols_xml(layout), "");
    // Pairs of zero-based column and stored width. Columns 0 and 1 merge into min 1, max 2.
    // Columns 2 and 4 are equally wide but stay apart, because column 3 has no entry and must keep
    // its default width.
    layout.stored_widths = {
        {0, 8.7109375}, {1, 8.7109375}, {2, 60.7109375}, {4, 60.7109375}, {5, 0}};
    EXPECT_EQ(xlsx::detail::cols_xml(layout),
              "<cols><col min=\"1\" max=\"2\" width=\"8.7109375\" customWidth=\"1\"/>"
              "<col min=\"3\" max=\"3\" width=\"60.7109375\" customWidth=\"1\"/>"
              "<col min=\"5\" max=\"5\" width=\"60.7109375\" customWidth=\"1\"/>"
              "<col min=\"6\" max=\"6\" width=\"0\" hidden=\"1\" customWidth=\"1\"/></cols>");
}

TEST(DimensionTest, CoversTheWrittenCells) {
    SheetLayout layout;
    EXPECT_EQ(xlsx::detail::dimension_xml(layout), "<dimension ref=\"A1\"/>");
    // Until this flag is set the range falls back to A1. A single cell is then written without a
    // colon: row 4, column 1 is B5.
    layout.has_cells = true;
    layout.first_row = layout.last_row = 4;
    layout.first_col = layout.last_col = 1;
    EXPECT_EQ(xlsx::detail::dimension_xml(layout), "<dimension ref=\"B5\"/>");
    // The last zero-based row and column of an Excel sheet, so the largest reference is covered as
    // well.
    layout.last_row = 1048575;
    layout.last_col = 16383;
    EXPECT_EQ(xlsx::detail::dimension_xml(layout), "<dimension ref=\"B5:XFD1048576\"/>");
}

// Excel repairs a workbook whose shared-strings part is missing from the content types or the
// workbook's relationships, and one that names a part that is not there.
TEST(PackagePartsTest, NameTheSharedStringsPartOnlyWhenItIsWritten) {
    const std::vector<xlsx::detail::SheetEntry> sheets = {{"Daten", {1}}};
    const std::string override_xml =
        "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
    // The id is part of the searched text, so a change in how relationships are numbered fails
    // here too.
    const std::string relationship_xml =
        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    EXPECT_NE(xlsx::detail::content_types_xml(sheets, true).find(override_xml), std::string::npos);
    // Searches for the bare word instead of the full element, so that a leftover in any other form
    // is caught as well.
    EXPECT_EQ(xlsx::detail::content_types_xml(sheets, false).find("sharedStrings"),
              std::string::npos);
    EXPECT_NE(xlsx::detail::workbook_relationships_xml(sheets, true).find(relationship_xml),
              std::string::npos);
    EXPECT_EQ(xlsx::detail::workbook_relationships_xml(sheets, false).find("sharedStrings"),
              std::string::npos);
}

}  // namespace
