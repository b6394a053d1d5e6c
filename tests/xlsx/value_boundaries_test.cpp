// The edges of the calendar, the clock and the thousands groups, one row each: the value just
// inside a limit reads, the one just outside stays text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "column_rules.hpp"
#include "xlsx/value_reading.hpp"

namespace value_boundaries {
namespace {

using namespace column_rules;
using Kind = xlsx::CellValue::Kind;

struct Boundary {
    const char* what;
    xlsx::ColumnRule rule;
    const char* text;
    std::optional<double> read;  // a date's serial or a number's value; none: stays text
};

constexpr double DAY_SECONDS = 24 * 60 * 60;

TEST(ValueBoundaries, JustInsideReadsAndJustOutsideStaysText) {
    const Boundary cases[] = {
        // Leap years: every fourth year, but not a century unless it divides by 400.
        {"1900 is no leap year", DATES, "29.02.1900", std::nullopt},
        {"the last day of February 1900", DATES, "28.02.1900", 59},
        {"2000 is a leap year", DATES, "29.02.2000", 36585},
        {"2000 in ISO form", DATES, "2000-02-29", 36585},
        {"2000 with a two-digit year", DATES, "29.02.00", 36585},
        {"2000, month first", MONTH_FIRST, "02/29/2000", 36585},
        {"2024 is a leap year", DATES, "29.02.2024", 45351},
        {"2023 is none", DATES, "29.02.2023", std::nullopt},
        {"2023 in ISO form", DATES, "2023-02-29", std::nullopt},
        {"2100 is none", DATES, "29.02.2100", std::nullopt},
        {"2400 is a leap year", DATES, "29.02.2400", 182682},
        // Days and months.
        {"the 30th of April", DATES, "30.04.2024", 45412},
        {"no 31st of April", DATES, "31.04.2024", std::nullopt},
        {"the last day of the year", DATES, "31.12.2024", 45657},
        {"no 32nd day", DATES, "32.01.2024", std::nullopt},
        {"no day 0", DATES, "00.01.2024", std::nullopt},
        {"no month 13", DATES, "01.13.2024", std::nullopt},
        {"no month 0", DATES, "01.00.2024", std::nullopt},
        {"day first: the 31st of December", DAY_FIRST, "31/12/2024", 45657},
        // The clock's last valid hour, minute and second.
        {"midnight", DATES, "00:00", 0},
        {"the last minute", DATES, "23:59", (DAY_SECONDS - 60) / DAY_SECONDS},
        {"the last second", DATES, "23:59:59", (DAY_SECONDS - 1) / DAY_SECONDS},
        {"no hour 24", DATES, "24:00", std::nullopt},
        {"no minute 60", DATES, "23:60", std::nullopt},
        {"no second 60", DATES, "23:59:60", std::nullopt},
        {"the year's last second", DATES, "2024-12-31 23:59:59",
         45657 + (DAY_SECONDS - 1) / DAY_SECONDS},
        {"no hour 24 in a date-time", DATES, "2024-12-31T24:00", std::nullopt},
        {"no minute 60 in a date-time", DATES, "2024-12-31 23:60:00", std::nullopt},
        // Thousands groups hold exactly three digits, under either mark.
        {"one group of three", COMMA, "1.234", 1234},
        {"groups of three", COMMA, "12.345.678", 12345678},
        {"groups of three before the decimals", COMMA, "1.234,5", 1234.5},
        {"a group of two", COMMA, "1.23", std::nullopt},
        {"a group of four", COMMA, "1.2345", std::nullopt},
        {"a short group after a full one", COMMA, "1.234.56", std::nullopt},
        {"a lead of four digits", COMMA, "1234.567", std::nullopt},
        {"point: one group of three", DOT, "1,234", 1234},
        {"point: groups before the decimals", DOT, "12,345,678.9", 12345678.9},
        {"point: a group of two", DOT, "1,23", std::nullopt},
        {"point: a group of four", DOT, "1,2345", std::nullopt},
        {"point: a group of four before the decimals", DOT, "1,2345.6", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.text);
        xlsx::CellValue cell;
        const bool typed = xlsx::read_value(c.rule, c.text, cell);
        ASSERT_EQ(typed, c.read.has_value());
        if (!c.read)
            continue;
        if (cell.kind == Kind::Date) {
            EXPECT_NEAR(cell.serial, *c.read, 1e-9);
        } else {
            ASSERT_EQ(cell.kind, Kind::Number);
            EXPECT_DOUBLE_EQ(std::stod(cell.number), *c.read);
        }
    }
}

// The same groups decide a column: a group of three could be either mark, any other only one.
TEST(ValueBoundaries, GroupsOfThreeLeaveTheMarkOpenAndOthersSettleIt) {
    struct Column {
        std::vector<std::string> values;
        xlsx::ColumnKind kind;
        std::optional<xlsx::DecimalMark> mark;
    };
    const Column columns[] = {
        {{"1.234"}, xlsx::ColumnKind::AmbiguousNumbers, std::nullopt},
        {{"1,234"}, xlsx::ColumnKind::AmbiguousNumbers, std::nullopt},
        {{"1.23"}, xlsx::ColumnKind::Numbers, xlsx::DecimalMark::Dot},
        {{"1,2345"}, xlsx::ColumnKind::Numbers, xlsx::DecimalMark::Comma},
        {{"1.234", "1.23"}, xlsx::ColumnKind::Numbers, xlsx::DecimalMark::Dot},
        {{"1.234", "1,5"}, xlsx::ColumnKind::Numbers, xlsx::DecimalMark::Comma},
    };
    for (const auto& c : columns) {
        xlsx::ColumnFacts facts;
        for (const auto& value : c.values)
            facts.note(value);
        const xlsx::ColumnRule rule = facts.decide();
        EXPECT_EQ(rule.kind, c.kind) << c.values.front() << " … " << c.values.back();
        EXPECT_EQ(rule.mark, c.mark) << c.values.front() << " … " << c.values.back();
    }
}

}  // namespace
}  // namespace value_boundaries
