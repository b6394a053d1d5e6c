// How a long table is spread over sheets: the first sheet fills up (below any lines that stand
// above the table), then each further sheet takes a full sheet's rows below its own header.
#include "converter/sheet_series.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using converter::SHEET_DATA_ROWS;

TEST(SheetSeries, RowsFillTheFirstSheetThenGoOn) {
    struct Case {
        const char* what;
        size_t rows;
        size_t preamble_lines;
        std::vector<size_t> rows_per_sheet;
    };
    const Case cases[] = {
        {"no rows", 0, 0, {0}},
        {"exactly a sheet", SHEET_DATA_ROWS, 0, {SHEET_DATA_ROWS}},
        {"one row more", SHEET_DATA_ROWS + 1, 0, {SHEET_DATA_ROWS, 1}},
        {"three sheets", 2 * SHEET_DATA_ROWS + 7, 0, {SHEET_DATA_ROWS, SHEET_DATA_ROWS, 7}},
        // Two lines, one empty row: the header is in row 4 of the first sheet.
        {"a preamble takes room", SHEET_DATA_ROWS - 3, 2, {SHEET_DATA_ROWS - 3}},
        {"a preamble moves the edge", SHEET_DATA_ROWS - 2, 2, {SHEET_DATA_ROWS - 3, 1}},
    };
    for (const auto& c : cases) {
        const uint32_t header_row = converter::header_row_below(c.preamble_lines);
        const size_t sheets = converter::sheets_for_rows(c.rows, header_row);
        ASSERT_EQ(sheets, c.rows_per_sheet.size()) << c.what;
        size_t row = 0;
        for (size_t sheet = 0; sheet < sheets; ++sheet) {
            const size_t on_sheet = converter::rows_on_sheet(sheet, c.rows, header_row);
            EXPECT_EQ(on_sheet, c.rows_per_sheet[sheet]) << c.what << ", sheet " << sheet;
            // The first and the last row of each sheet land where the counts say.
            if (on_sheet > 0) {
                const auto first = converter::sheet_slot(row, header_row);
                const auto last = converter::sheet_slot(row + on_sheet - 1, header_row);
                EXPECT_EQ(first.sheet, sheet) << c.what;
                EXPECT_EQ(first.row, 0u) << c.what;
                EXPECT_EQ(last.sheet, sheet) << c.what;
                EXPECT_EQ(last.row, on_sheet - 1) << c.what;
            }
            row += on_sheet;
        }
        EXPECT_EQ(row, c.rows) << c.what;
    }
}

TEST(SheetSeries, FurtherSheetsAreNumberedWithinExcelsNameLength) {
    EXPECT_EQ(converter::continuation_sheet_name("Daten-Export", 1), "Daten-Export");
    EXPECT_EQ(converter::continuation_sheet_name("Daten-Export", 2), "Daten-Export (2)");
    EXPECT_EQ(converter::continuation_sheet_name("Merged Data", 12), "Merged Data (12)");
    const std::string long_name(31, 'x');
    EXPECT_EQ(converter::continuation_sheet_name(long_name, 3), std::string(27, 'x') + " (3)");
    // Cut at a character, not inside one.
    EXPECT_EQ(converter::continuation_sheet_name(std::string(28, 'x') + "ää", 2),
              std::string(27, 'x') + " (2)");
}

}  // namespace
