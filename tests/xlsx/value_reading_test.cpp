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
    std::string example = "";  // a column held back by a value it cannot read: that value
};

class ColumnDecisionTest : public testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnDecisionTest, DecidesFromEveryValue) {
    const ColumnCase& c = GetParam();
    const xlsx::ColumnRule rule = decide(c.values);
    EXPECT_EQ(rule.kind, c.kind) << c.what;
    EXPECT_EQ(rule.mark, c.mark) << c.what;
    EXPECT_EQ(rule.order, c.order) << c.what;
    EXPECT_EQ(rule.example, c.example) << c.what;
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
        ColumnCase{"a leading plus is no code, but keeps the numbers beside it text",
                   {"12", "+49 30 1234", "+8"},
                   ColumnKind::StrayInNumbers,
                   std::nullopt,
                   std::nullopt,
                   "+49 30 1234"},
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
        ColumnCase{"ISO dates leave slash dates undecided, and so the column text",
                   {"2024-01-02", "2024-01-03T10:30", "01/02/2024"},
                   ColumnKind::StrayInDates,
                   std::nullopt,
                   std::nullopt,
                   "01/02/2024"},
        ColumnCase{"a number among dates",
                   {"02.01.2024", "03.01.2024", "5"},
                   ColumnKind::StrayInDates,
                   std::nullopt,
                   std::nullopt,
                   "5"},
        ColumnCase{"an impossible date among numbers",
                   {"5", "31.02.2024"},
                   ColumnKind::StrayInNumbers,
                   std::nullopt,
                   std::nullopt,
                   "31.02.2024"},
        // No column half typed: a number-like value the rule cannot read keeps all of it text,
        // naming the first such value; words and markers do not.
        ColumnCase{"versions, some of which fit d.m.yy",
                   {"1.2.10", "3.11.12", "2.1.0", "1.2.3.4"},
                   ColumnKind::StrayInDates,
                   std::nullopt,
                   std::nullopt,
                   "2.1.0"},
        ColumnCase{"a range among numbers",
                   {"7", "12-34", "1.2.3.4"},
                   ColumnKind::StrayInNumbers,
                   std::nullopt,
                   std::nullopt,
                   "12-34"},
        ColumnCase{"grouping the mark cannot read",
                   {"12,5", "1,234,567"},
                   ColumnKind::StrayInNumbers,
                   std::nullopt,
                   std::nullopt,
                   "1,234,567"},
        ColumnCase{"the first stray value as written, blanks kept",
                   {"5", " 2024-01-02", "1.2.3"},
                   ColumnKind::StrayInNumbers,
                   std::nullopt,
                   std::nullopt,
                   " 2024-01-02"},
        ColumnCase{"words and markers beside numbers",
                   {"k.A.", "12,5", "n/a", "-", "storniert", "?", "", "3"},
                   ColumnKind::Numbers,
                   DecimalMark::Comma},
        ColumnCase{"only number-like texts no rule reads", {"1.2.3", "12-34"}, ColumnKind::Text},
        ColumnCase{"29 February of a leap year", {"29.02.2024", "29.02.2000"}, ColumnKind::Dates},
        ColumnCase{"29 February of a common year",
                   {"28.02.2100", "29.02.2100"},
                   ColumnKind::StrayInDates,
                   std::nullopt,
                   std::nullopt,
                   "29.02.2100"},
        ColumnCase{"29 February 1900, which Excel counts but never was",
                   {"28.02.1900", "29.02.1900", "01.03.1900"},
                   ColumnKind::StrayInDates,
                   std::nullopt,
                   std::nullopt,
                   "29.02.1900"},
        // The new readings decide as numbers do.
        ColumnCase{"decimals without a leading digit settle the point",
                   {".5", "-.62", ".097", "1.234"},
                   ColumnKind::Numbers,
                   DecimalMark::Dot},
        ColumnCase{
            "and the comma", {",5", "-,25", "2.500"}, ColumnKind::Numbers, DecimalMark::Comma},
        ColumnCase{"a lone .5 among codes", {"007", ".5", "012"}, ColumnKind::Codes},
        ColumnCase{
            "negative zeros", {"-0,00", "12,50", "0,00-"}, ColumnKind::Numbers, DecimalMark::Comma},
        ColumnCase{"float dumps of 16 and 17 digits",
                   {"1.499532236742107", "379.3333333333333", "2"},
                   ColumnKind::Numbers,
                   DecimalMark::Dot},
        ColumnCase{"a 16-digit integer part with a fraction cannot be held",
                   {"3.5", "1234567890123456.5"},
                   ColumnKind::StrayInNumbers,
                   std::nullopt,
                   std::nullopt,
                   "1234567890123456.5"},
        ColumnCase{
            "a 16-digit whole number is a code", {"3.5", "1234567890123456"}, ColumnKind::Codes},
        ColumnCase{
            "blanks and tabs around numbers", {" 3088", "0\t", "\t12 "}, ColumnKind::Numbers},
        ColumnCase{"blanks around a code", {"12", " 0815 "}, ColumnKind::Codes}),
    [](const testing::TestParamInfo<ColumnCase>& info) { return std::to_string(info.index); });

// What a column leaves open, its file settles: the delimiter and the marks of its other columns.
struct FileCase {
    const char* what;
    char delimiter;
    std::vector<std::vector<std::string>> columns;
    // The last column's rule.
    ColumnKind kind;
    std::optional<DecimalMark> mark = std::nullopt;
    xlsx::MarkSource source = xlsx::MarkSource::Column;
};

class FileDecisionTest : public testing::TestWithParam<FileCase> {};

TEST_P(FileDecisionTest, TheFileSettlesWhatAColumnCannot) {
    const FileCase& c = GetParam();
    std::vector<xlsx::ColumnFacts> facts(c.columns.size());
    for (size_t column = 0; column < c.columns.size(); ++column) {
        for (const std::string& value : c.columns[column])
            facts[column].note(value);
    }
    const xlsx::ColumnRule rule = xlsx::decide_columns(facts, c.delimiter).back();
    EXPECT_EQ(rule.kind, c.kind) << c.what;
    EXPECT_EQ(rule.mark, c.mark) << c.what;
    EXPECT_EQ(rule.mark_source, c.source) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileDecisionTest,
    testing::Values(FileCase{"three decimals in a comma-delimited file",
                             ',',
                             {{"Anna"}, {"45.125", "12.500", "3"}},
                             ColumnKind::Numbers,
                             DecimalMark::Dot,
                             xlsx::MarkSource::Delimiter},
                    FileCase{"the same in a semicolon-delimited file",
                             ';',
                             {{"Anna"}, {"45.125", "12.500"}},
                             ColumnKind::AmbiguousNumbers},
                    FileCase{"a quoted comma may be either mark",
                             ',',
                             {{"2,500", "1,250"}},
                             ColumnKind::AmbiguousNumbers},
                    FileCase{"a quoted comma takes the point its file settles",
                             ',',
                             {{"3.75"}, {"2,500", "1,250"}},
                             ColumnKind::Numbers,
                             DecimalMark::Dot,
                             xlsx::MarkSource::OtherColumns},
                    FileCase{"a comma-delimited file whose quoted values settle the decimal comma",
                             ',',
                             {{"12,50"}, {"1.234", "2.500"}},
                             ColumnKind::AmbiguousNumbers},
                    FileCase{"other columns settle the decimal comma",
                             ';',
                             {{"12,50", "-84,00"}, {"k.A."}, {"1.234", "2.500"}},
                             ColumnKind::Numbers,
                             DecimalMark::Comma,
                             xlsx::MarkSource::OtherColumns},
                    FileCase{"and the point",
                             '\t',
                             {{"3.75"}, {"1,234", "2,500"}},
                             ColumnKind::Numbers,
                             DecimalMark::Dot,
                             xlsx::MarkSource::OtherColumns},
                    FileCase{"settled marks that disagree leave it text",
                             ';',
                             {{"12,50"}, {"3.75"}, {"1.234", "2.500"}},
                             ColumnKind::AmbiguousNumbers},
                    FileCase{"a column that mixes both marks disagrees with itself",
                             ',',
                             {{"1.234,56", "1,234.56"}, {"45.125"}},
                             ColumnKind::AmbiguousNumbers},
                    FileCase{"codes and dates settle nothing",
                             ';',
                             {{"0,50", "007"}, {"02.01.2024", "12,5", "03.01.2024"}, {"1.234"}},
                             ColumnKind::AmbiguousNumbers},
                    FileCase{"a settled mark the column cannot read all of",
                             ';',
                             {{"12,50"}, {"1.234", "1,234,567"}},
                             ColumnKind::StrayInNumbers},
                    FileCase{"a column settled alone keeps its own mark",
                             ',',
                             {{"3.75"}, {"12,5", "1.234"}},
                             ColumnKind::Numbers,
                             DecimalMark::Comma}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::to_string(info.index); });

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
        // Without a leading digit, a negative zero, blanks around, more than 15 digits.
        ValueCase{DOT, ".5", Kind::Number, "0.5", 0, "#.0"},
        ValueCase{DOT, "-.62", Kind::Number, "-0.62", 0, "#.00"},
        ValueCase{DOT, ".5%", Kind::Number, "0.005", 0, "#.0%"},
        ValueCase{COMMA, "-,25", Kind::Number, "-0.25", 0, "#.00"},
        ValueCase{COMMA, "-0,00", Kind::Number, "0.00", 0, "\\-0.00"},
        ValueCase{COMMA, "0,00-", Kind::Number, "0.00", 0, "0.00\\-"},
        ValueCase{COMMA, "\u20AC-0,00", Kind::Number, "0.00", 0, "\"\u20AC\"\\-0.00"},
        ValueCase{COMMA, "-0 %", Kind::Number, "0.00", 0, "\\-0 %"},
        ValueCase{WHOLE, "-0", Kind::Number, "0", 0, "\\-0"},
        ValueCase{DOT, "-.0", Kind::Number, "0.0", 0, "\\-#.0"},
        ValueCase{COMMA, " 5", Kind::Number, "5", 0, "0"},
        ValueCase{COMMA, "\t3.088 ", Kind::Number, "3088", 0, "#,##0"},
        ValueCase{DOT, "1.499532236742107", Kind::Number, "1.49953223674211", 0,
                  "0.00000000000000"},
        ValueCase{DOT, "1772.7499999995052", Kind::Number, "1772.74999999951", 0, "0.00000000000"},
        ValueCase{DOT, "0.30000000000000004", Kind::Number, "0.300000000000000", 0,
                  "0.000000000000000"},
        ValueCase{DOT, "9.9999999999999999", Kind::Number, "10.0000000000000", 0,
                  "0.0000000000000"},
        ValueCase{COMMA, "-0,000012345678901234567", Kind::Number, "-0.0000123456789012346", 0,
                  "0.0000000000000000000"},
        ValueCase{DOT, "-0.00999999999999999999", Kind::Number, "-0.0100000000000000", 0,
                  "0.0000000000000000"},
        ValueCase{DOT, "1234567890123456.5", Kind::Text},
        ValueCase{DOT, "999999999999999.5", Kind::Text},
        // What stays text: other marks, bad groups, signs, codes, the base rule's limits.
        ValueCase{COMMA, "3.75", Kind::Text}, ValueCase{COMMA, "1.23,4", Kind::Text},
        ValueCase{COMMA, "12.34.567", Kind::Text}, ValueCase{COMMA, "+5", Kind::Text},
        ValueCase{COMMA, "1234567890123456", Kind::Text}, ValueCase{COMMA, "1,", Kind::Text},
        ValueCase{COMMA, ",", Kind::Text}, ValueCase{COMMA, "--5", Kind::Text},
        ValueCase{COMMA, "5 \u20AC %", Kind::Text}, ValueCase{COMMA, "k.A.", Kind::Text},
        ValueCase{COMMA, " ", Kind::Text}, ValueCase{COMMA, "1 234", Kind::Text},
        ValueCase{WHOLE, "2,5", Kind::Text}, ValueCase{WHOLE, "42", Kind::Number, "42", 0, "0"},
        ValueCase{CODES, "80331", Kind::Text},
        // A column whose settled marks disagree is text throughout.
        ValueCase{MIXED, "3.75", Kind::Text}, ValueCase{MIXED, "12,5", Kind::Text},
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
        ValueCase{DATES, "29.02.2000", Kind::Date, "", 36585, "dd\\.mm\\.yyyy"},
        ValueCase{DATES, " 02.01.2024\t", Kind::Date, "", 45293, "dd\\.mm\\.yyyy"},
        ValueCase{DATES, "29.02.2100", Kind::Text}, ValueCase{DATES, "29.02.1900", Kind::Text},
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
