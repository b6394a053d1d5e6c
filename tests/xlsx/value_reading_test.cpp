#include "xlsx/value_reading.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "column_rules.hpp"

namespace {

using xlsx::ColumnKind;
using xlsx::DayOrder;
using xlsx::DecimalMark;

xlsx::ColumnRule decide(const std::vector<std::string>& values) {
    xlsx::ColumnFacts facts;
    for (const std::string& value : values)
        facts.note(value);
    return facts.decide();
}

struct ColumnCase {
    const char* what;
    std::vector<std::string> values;
    ColumnKind kind;
    std::optional<DecimalMark> mark = std::nullopt;
    std::optional<DayOrder> order = std::nullopt;
};

class ColumnDecisionTest : public testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnDecisionTest, DecidesFromEveryValue) {
    const ColumnCase& c = GetParam();
    const xlsx::ColumnRule rule = decide(c.values);
    EXPECT_EQ(rule.kind, c.kind) << c.what;
    EXPECT_EQ(rule.mark, c.mark) << c.what;
    EXPECT_EQ(rule.order, c.order) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Columns, ColumnDecisionTest,
    testing::Values(
        ColumnCase{"words", {"Anna", "k.A.", "", "-"}, ColumnKind::Text},
        ColumnCase{"no values", {"", ""}, ColumnKind::Text},
        // Codes: one value decides for the whole column.
        ColumnCase{
            "postcodes with one leading zero", {"80331", "01067", "10115"}, ColumnKind::Codes},
        ColumnCase{"16 digits", {"12", "4111111111111111"}, ColumnKind::Codes},
        ColumnCase{"15 digits are a number", {"123456789012345"}, ColumnKind::Numbers},
        ColumnCase{
            "a leading plus is text but no code", {"+49 30 1234", "+8", "12"}, ColumnKind::Numbers},
        ColumnCase{
            "a date with a leading zero is no code", {"02.01.2024", "08:30"}, ColumnKind::Dates},
        // Decimal marks settled by the values that can settle them.
        ColumnCase{"German amounts",
                   {"-84,00", "3.250,00", "1.234"},
                   ColumnKind::Numbers,
                   DecimalMark::Comma},
        ColumnCase{"English amounts",
                   {"1,234.56", "2,500", "3.75"},
                   ColumnKind::Numbers,
                   DecimalMark::Dot},
        ColumnCase{"a comma with two digits settles",
                   {"12,5", "2.500"},
                   ColumnKind::Numbers,
                   DecimalMark::Comma},
        ColumnCase{"four digits before the mark settle it",
                   {"1234.567", "2,500"},
                   ColumnKind::Numbers,
                   DecimalMark::Dot},
        ColumnCase{"a zero before the mark settles it",
                   {"0.500", "1,250"},
                   ColumnKind::Numbers,
                   DecimalMark::Dot},
        ColumnCase{"whole numbers need no mark", {"1", "-20", "300"}, ColumnKind::Numbers},
        ColumnCase{"currency, percent and trailing minus decide too",
                   {"1.234,56- \u20AC", "12,5 %", "EUR 3,00"},
                   ColumnKind::Numbers,
                   DecimalMark::Comma},
        // Held back where the meaning is in doubt.
        ColumnCase{"only ambiguous numbers", {"1.234", "2.500", "7"}, ColumnKind::AmbiguousNumbers},
        ColumnCase{"IP addresses with full groups",
                   {"192.168.100.200", "10.100.200.250"},
                   ColumnKind::AmbiguousNumbers},
        ColumnCase{"marks that disagree", {"1.234,56", "1,234.56"}, ColumnKind::MixedMarks},
        // Dates and their order.
        ColumnCase{"day first settled by one day",
                   {"01/02/2024", "13/02/2024"},
                   ColumnKind::Dates,
                   std::nullopt,
                   DayOrder::DayFirst},
        ColumnCase{"month first settled by one day",
                   {"01/02/2024", "02/13/2024"},
                   ColumnKind::Dates,
                   std::nullopt,
                   DayOrder::MonthFirst},
        ColumnCase{"undecided order", {"01/02/2024", "03/04/2024"}, ColumnKind::UndecidedDates},
        ColumnCase{"contradicting order", {"13/02/2024", "02/13/2024"}, ColumnKind::UndecidedDates},
        ColumnCase{"ISO dates leave slash dates undecided",
                   {"2024-01-02", "2024-01-03T10:30", "01/02/2024"},
                   ColumnKind::Dates},
        ColumnCase{"more dates than numbers", {"02.01.2024", "03.01.2024", "5"}, ColumnKind::Dates},
        ColumnCase{"impossible dates count for nothing", {"31.02.2024", "5"}, ColumnKind::Numbers}),
    [](const testing::TestParamInfo<ColumnCase>& info) { return std::to_string(info.index); });

struct ValueCase {
    xlsx::ColumnRule rule;
    const char* text;
    xlsx::CellValue::Kind kind;
    const char* number = "";  // Number: the plain decimal written
    double serial = 0;        // Date
    const char* format = "";  // Number and Date: the display format
};

using namespace column_rules;

using Kind = xlsx::CellValue::Kind;

class ValueReadingTest : public testing::TestWithParam<ValueCase> {};

TEST_P(ValueReadingTest, ReadsUnderTheColumnRule) {
    const ValueCase& c = GetParam();
    xlsx::CellValue cell;
    const bool typed = xlsx::read_value(c.rule, c.text, cell);
    EXPECT_EQ(typed, c.kind != Kind::Text) << c.text;
    ASSERT_EQ(cell.kind, c.kind) << c.text;
    if (c.kind == Kind::Number) {
        EXPECT_EQ(cell.number, c.number) << c.text;
    }
    if (c.kind == Kind::Date) {
        EXPECT_DOUBLE_EQ(cell.serial, c.serial) << c.text;
    }
    if (c.kind != Kind::Text) {
        EXPECT_EQ(xlsx::number_format_code(cell.format), c.format) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, ValueReadingTest,
    testing::Values(
        // Numbers under a decimal comma, with what the file wrote around them.
        ValueCase{COMMA, "-84,00", Kind::Number, "-84.00", 0, "0.00"},
        ValueCase{COMMA, "3.250,00", Kind::Number, "3250.00", 0, "#,##0.00"},
        ValueCase{COMMA, "1.234", Kind::Number, "1234", 0, "#,##0"},
        ValueCase{COMMA, "1.234.567", Kind::Number, "1234567", 0, "#,##0"},
        ValueCase{COMMA, "1.234,56-", Kind::Number, "-1234.56", 0, "#,##0.00;#,##0.00-"},
        ValueCase{COMMA, "12,5 %", Kind::Number, "0.125", 0, "0.0 %"},
        ValueCase{COMMA, "5%", Kind::Number, "0.05", 0, "0%"},
        ValueCase{COMMA, "1.234,56 \u20AC", Kind::Number, "1234.56", 0, "#,##0.00 \"\u20AC\""},
        ValueCase{COMMA, "EUR 3,00", Kind::Number, "3.00", 0, "\"EUR\" 0.00"},
        ValueCase{COMMA, "\u20AC-5", Kind::Number, "-5", 0, "\"\u20AC\"0;\"\u20AC\"-0"},
        ValueCase{COMMA, "-$5", Kind::Number, "-5", 0, "\"$\"0"},
        ValueCase{COMMA, "0,5", Kind::Number, "0.5", 0, "0.0"},
        // Under a decimal point.
        ValueCase{DOT, "1,234.56", Kind::Number, "1234.56", 0, "#,##0.00"},
        ValueCase{DOT, "2,500", Kind::Number, "2500", 0, "#,##0"},
        ValueCase{DOT, "\u00A312.50", Kind::Number, "12.50", 0, "\"\u00A3\"0.00"},
        // What stays text: other marks, bad groups, signs, codes, the base rule's limits.
        ValueCase{COMMA, "3.75", Kind::Text}, ValueCase{COMMA, "1.23,4", Kind::Text},
        ValueCase{COMMA, "12.34.567", Kind::Text}, ValueCase{COMMA, "+5", Kind::Text},
        ValueCase{COMMA, " 5", Kind::Text}, ValueCase{COMMA, "-0,00", Kind::Text},
        ValueCase{COMMA, "1234567890123456", Kind::Text}, ValueCase{COMMA, "1,", Kind::Text},
        ValueCase{COMMA, ",5", Kind::Text}, ValueCase{COMMA, "--5", Kind::Text},
        ValueCase{COMMA, "5 \u20AC %", Kind::Text}, ValueCase{COMMA, "k.A.", Kind::Text},
        ValueCase{WHOLE, "2,5", Kind::Text}, ValueCase{WHOLE, "42", Kind::Number, "42", 0, "0"},
        ValueCase{CODES, "80331", Kind::Text},
        // Disagreeing marks: plain decimals only, and no value that is ambiguous alone.
        ValueCase{MIXED, "3.75", Kind::Number, "3.75", 0, "0.00"},
        ValueCase{MIXED, "1.234", Kind::Text}, ValueCase{MIXED, "-1.234", Kind::Text},
        ValueCase{MIXED, "12,5", Kind::Text},
        // Dates: real dates only, two-digit years as Excel reads them, 1900's missing leap day.
        ValueCase{DATES, "02.01.2024", Kind::Date, "", 45293, "dd\\.mm\\.yyyy"},
        ValueCase{DATES, "2.1.2024", Kind::Date, "", 45293, "d\\.m\\.yyyy"},
        ValueCase{DATES, "02.01.29", Kind::Date, "", 47120, "dd\\.mm\\.yy"},
        ValueCase{DATES, "02.01.30", Kind::Date, "", 10960, "dd\\.mm\\.yy"},
        ValueCase{DATES, "2024-01-02", Kind::Date, "", 45293, "yyyy\\-mm\\-dd"},
        ValueCase{DATES, "2024-01-02T06:00", Kind::Date, "", 45293.25, "yyyy\\-mm\\-dd\"T\"hh:mm"},
        ValueCase{DATES, "2024-01-02 18:00:00", Kind::Date, "", 45293.75,
                  "yyyy\\-mm\\-dd hh:mm:ss"},
        ValueCase{DATES, "8:30", Kind::Date, "", 8.5 / 24, "h:mm"},
        ValueCase{DATES, "1900-01-01", Kind::Date, "", 1, "yyyy\\-mm\\-dd"},
        ValueCase{DATES, "1900-03-01", Kind::Date, "", 61, "yyyy\\-mm\\-dd"},
        ValueCase{DATES, "29.02.2024", Kind::Date, "", 45351, "dd\\.mm\\.yyyy"},
        ValueCase{DATES, "31.02.2024", Kind::Text}, ValueCase{DATES, "29.02.2023", Kind::Text},
        ValueCase{DATES, "31.12.1899", Kind::Text}, ValueCase{DATES, "24:00", Kind::Text},
        ValueCase{DATES, "2024-01-02T10:30Z", Kind::Text},
        ValueCase{DATES, "01/02/2024", Kind::Text},
        ValueCase{DAY_FIRST, "01/02/2024", Kind::Date, "", 45323, "dd\\/mm\\/yyyy"},
        ValueCase{MONTH_FIRST, "01/02/2024", Kind::Date, "", 45293, "mm\\/dd\\/yyyy"},
        ValueCase{MONTH_FIRST, "13/02/2024", Kind::Text}, ValueCase{DATES, "5", Kind::Text}),
    [](const testing::TestParamInfo<ValueCase>& info) { return std::to_string(info.index); });

TEST(ValueReadingTest, GermanBankExportGetsNumbersAndDates) {
    const std::vector<std::string> amounts = {"-84,00", "3.250,00", "k.A.", "1.234"};
    const xlsx::ColumnRule rule = decide(amounts);
    ASSERT_EQ(rule, COMMA);
    xlsx::CellValue cell;
    std::vector<std::string> read;
    for (const std::string& value : amounts)
        read.push_back(xlsx::read_value(rule, value, cell) ? cell.number : "text");
    EXPECT_EQ(read, (std::vector<std::string>{"-84.00", "3250.00", "text", "1234"}));
}

}  // namespace
