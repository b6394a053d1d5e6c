// What the preview shows for a typed value must be what the workbook shows under the value's
// display format; since that format is made to look like the file, every value reads back as
// it was written.
#include "xlsx/value_display.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "column_rules.hpp"

namespace {

using xlsx::ColumnKind;
using xlsx::DayOrder;
using xlsx::DecimalMark;

using namespace column_rules;

TEST(ValueDisplayTest, TypedValuesShowAsTheFileWroteThem) {
    struct Case {
        xlsx::ColumnRule rule;
        std::vector<const char*> texts;
    };
    const Case cases[] = {
        {COMMA,
         {"-84,00", "3.250,00", "1.234", "1.234.567", "1.234,56-", "12,5 %", "5%", "-0,5 %",
          "1.234,56 \u20AC", "EUR 3,00", "\u20AC-5", "-$5", "0,5", "0,05 %", "999.999.999,99",
          "-1.000.000"}},
        {COMMA, {",5", "-,25", "-0,00", "0,00-", "\u20AC-0,00", "-\u20AC 0,00", "-0 %", ",5 %"}},
        {DOT, {"1,234.56", "2,500", "\u00A312.50", "-0.001", "100%", ".5", "-.62", "-.0", "-0.0"}},
        {WHOLE, {"42", "-7", "0", "-0"}},
        {DATES,
         {"02.01.2024", "2.1.2024", "02.01.29", "02.01.30", "2024-01-02", "2024-01-02T06:00",
          "2024-01-02 18:00:00", "2024-12-31 23:59:59", "8:30", "08:30:15", "1900-01-01",
          "1900-02-28", "1900-03-01", "29.02.2024", "31.12.9999"}},
        {DAY_FIRST, {"01/02/2024", "31/12/2023", "1/2/2024"}},
        {MONTH_FIRST, {"01/02/2024", "12/31/2023"}},
    };
    for (const Case& c : cases) {
        for (const char* text : c.texts) {
            xlsx::CellValue cell;
            ASSERT_TRUE(xlsx::read_value(c.rule, text, cell)) << text;
            EXPECT_EQ(xlsx::display_text(cell, c.rule.mark), text);
        }
    }
}

// What the file wrote beside what a spreadsheet holds of it: the blanks around, digits past the
// fifteenth.
TEST(ValueDisplayTest, TrimmedAndRoundedValuesShowWhatTheCellHolds) {
    const struct {
        xlsx::ColumnRule rule;
        const char* text;
        const char* shown;
    } cases[] = {
        {DOT, " 3088 ", "3088"},
        {COMMA, "\t12,50", "12,50"},
        {DATES, "02.01.2024 ", "02.01.2024"},
        {DOT, "379.3333333333333", "379.333333333333"},
        {COMMA, "0,30000000000000004", "0,300000000000000"},
        {DOT, "-.12345678901234567", "-.123456789012346"},
    };
    for (const auto& c : cases) {
        xlsx::CellValue cell;
        ASSERT_TRUE(xlsx::read_value(c.rule, c.text, cell)) << c.text;
        EXPECT_EQ(xlsx::display_text(cell, c.rule.mark), c.shown);
    }
}

TEST(ValueDisplayTest, TextCellsGiveNothingToReplaceThem) {
    xlsx::CellValue cell;
    ASSERT_FALSE(xlsx::read_value(COMMA, "k.A.", cell));
    EXPECT_EQ(xlsx::display_text(cell, DecimalMark::Comma), "");
}

}  // namespace
