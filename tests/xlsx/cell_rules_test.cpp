/*
 * Checks two yes-or-no rules against tables of texts with the expected verdict: whether a text may
 * become a numeric cell without losing anything, and whether a name may be used for a sheet. Each
 * table row runs as a test of its own through a parameterized fixture. Numbers too long to write
 * out as literals have a separate test.
 */
#include "xlsx/cell_rules.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NumberCase {
    const char* text;
    bool is_number;
};

class ExactNumberTest : public testing::TestWithParam<NumberCase> {};

// The text is streamed into the failure message because the generated test name shows just the
// row's index.
TEST_P(ExactNumberTest, DecidesBetweenNumberAndText) {
    EXPECT_EQ(xlsx::is_exact_number(GetParam().text), GetParam().is_number) << GetParam().text;
}

// The digit limit lies between 15 and 16 and ignores leading zeros: 0.000123456789012345 has 15
// significant digits and passes, while 1.234567890123456 has 16 and stays text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExactNumberTest,
    testing::Values(
        // Plain decimal numbers.
        NumberCase{"0", true}, NumberCase{"7", true}, NumberCase{"-12", true},
        NumberCase{"3.25", true}, NumberCase{"0.5", true}, NumberCase{"-0.001", true},
        NumberCase{"123456789012345", true}, NumberCase{"0.000123456789012345", true},
        NumberCase{"1.50", true},
        // Codes whose leading zeros or length Excel would lose.
        NumberCase{"004711", false}, NumberCase{"00", false}, NumberCase{"-01", false},
        NumberCase{"1234567890123456", false}, NumberCase{"1.234567890123456", false},
        // Locale and date forms, signs, blanks, formulas.
        NumberCase{"1.250,00", false}, NumberCase{"1,5", false}, NumberCase{"2024-03-15", false},
        NumberCase{"15.03.2024", false}, NumberCase{"+5", false}, NumberCase{" 5", false},
        NumberCase{"5 ", false}, NumberCase{"=SUM(A1)", false}, NumberCase{"@x", false},
        // Incomplete forms and words.
        NumberCase{"", false}, NumberCase{"-", false}, NumberCase{"1.", false},
        NumberCase{".5", false}, NumberCase{"1e", false}, NumberCase{"1e+", false},
        NumberCase{"NaN", false}, NumberCase{"inf", false}, NumberCase{"-Infinity", false},
        NumberCase{"0x10", false}, NumberCase{"1_000", false},
        // Exponent forms are part codes as often as numbers, and would not read back as written.
        NumberCase{"1e5", false}, NumberCase{"12E3", false}, NumberCase{"2.5E-3", false},
        NumberCase{"1e+10", false}, NumberCase{"0e999999", false}, NumberCase{"1e308", false},
        // A negative zero would read back as 0.
        NumberCase{"-0", false}, NumberCase{"-0.0", false}, NumberCase{"-0.000", false},
        NumberCase{"0.0", true}, NumberCase{"-0.01", true}));

TEST(ExactNumberTest, TinyMagnitudeStaysText) {
    // Below what a spreadsheet holds, the cell would read back as 0.
    EXPECT_FALSE(xlsx::is_exact_number("0." + std::string(320, '0') + "1"));
    // 300 zeros before the 1 give 1e-301, still within a double's normal range, which ends near
    // 2.2e-308; the 320 zeros above give 1e-321, below it.
    EXPECT_TRUE(xlsx::is_exact_number("0." + std::string(300, '0') + "1"));
}

struct SheetNameCase {
    // Owns its text, unlike NumberCase, because some names are built at run time and a pointer
    // into such a temporary would dangle.
    std::string name;
    bool valid;
};

class SheetNameTest : public testing::TestWithParam<SheetNameCase> {};

TEST_P(SheetNameTest, FollowsExcelsRules) {
    EXPECT_EQ(xlsx::is_valid_sheet_name(GetParam().name), GetParam().valid) << GetParam().name;
}

// The emoji rows sit on either side of the limit: 29 + 2 = 31 units pass, 30 + 2 = 32 fail. An
// apostrophe is refused at either end but allowed inside, and History is refused in both spellings
// tried here but not as part of a longer name. The last row ends in a UTF-8 lead byte with no
// continuation byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetNameTest,
    testing::Values(
        SheetNameCase{"Daten-Export", true}, SheetNameCase{"Merged Data", true},
        SheetNameCase{"Übersicht 2024", true}, SheetNameCase{"it's", true},
        SheetNameCase{std::string(31, 'a'), true}, SheetNameCase{std::string(32, 'a'), false},
        // 31 umlauts are 62 bytes but 31 characters; an emoji counts twice, as in UTF-16.
        SheetNameCase{[] {
                          std::string s;
                          // A loop, since the std::string fill constructor repeats a single char
                          // and this letter takes two bytes.
                          for (int i = 0; i < 31; ++i)
                              s += "ä";
                          return s;
                      }(),
                      true},
        SheetNameCase{std::string(29, 'a') + "\xF0\x9F\x98\x80", true},
        SheetNameCase{std::string(30, 'a') + "\xF0\x9F\x98\x80", false}, SheetNameCase{"", false},
        SheetNameCase{"'quoted", false}, SheetNameCase{"quoted'", false},
        SheetNameCase{"a[b", false}, SheetNameCase{"a]b", false}, SheetNameCase{"a:b", false},
        SheetNameCase{"a*b", false}, SheetNameCase{"a?b", false}, SheetNameCase{"a/b", false},
        SheetNameCase{"a\\b", false}, SheetNameCase{"tab\there", false},
        SheetNameCase{"History", false}, SheetNameCase{"HISTORY", false},
        SheetNameCase{"History2", true}, SheetNameCase{"bad \xC3", false}));

}  // namespace
