/*
 * Checks that zero-based row and column indexes become references such as C11, with letters
 * carrying from Z to AA and ZZ to AAA, up to XFD1048576.
 */
#include <gtest/gtest.h>

#include "converter/sheet_writing.hpp"

namespace {

TEST(CellReference, ColumnLettersRollOverLikeExcel) {
    struct Case {
        size_t row, column;
        const char* reference;
    };
    const Case cases[] = {
        {0, 0, "A1"},    {10, 2, "C11"},   {0, 25, "Z1"},
        {0, 26, "AA1"},  {0, 51, "AZ1"},   {0, 52, "BA1"},
        {0, 701, "ZZ1"}, {0, 702, "AAA1"}, {1048575, 16383, "XFD1048576"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(converter::cell_reference(c.row, c.column), c.reference);
    }
}

}  // namespace
