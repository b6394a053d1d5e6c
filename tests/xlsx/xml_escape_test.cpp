#include "xlsx/xml_escape.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using xlsx::detail::append_escaped_attribute;
using xlsx::detail::append_escaped_text;

std::string escaped_text(const std::string& text) {
    std::string out(xlsx::detail::escaped_bound(text.size()), '\0');
    char* end = out.data();
    EXPECT_TRUE(xlsx::detail::write_escaped_text(end, text));
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

struct EscapeCase {
    std::string input;
    std::string text;       // as cell text
    std::string attribute;  // as an attribute value
};

class EscapeTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTest, WritesXmlAndOoxmlEscapes) {
    EXPECT_EQ(escaped_text(GetParam().input), GetParam().text);
    std::string attribute;
    append_escaped_attribute(attribute, GetParam().input);
    EXPECT_EQ(attribute, GetParam().attribute);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeTest,
    testing::Values(
        EscapeCase{"plain Müller ß €", "plain Müller ß €", "plain Müller ß €"},
        EscapeCase{"a<b>&\"c\"", "a&lt;b&gt;&amp;\"c\"", "a&lt;b&gt;&amp;&quot;c&quot;"},
        // CR must survive XML line-end normalisation; LF and tab are fine in text only.
        EscapeCase{"a\r\nb\tc", "a_x000D_\nb\tc", "a_x000D__x000A_b_x0009_c"},
        // Characters XML 1.0 forbids.
        EscapeCase{std::string("nul\0x", 5), "nul_x0000_x", "nul_x0000_x"},
        EscapeCase{"\x01\x1F\x7F", "_x0001__x001F_\x7F", "_x0001__x001F_\x7F"},
        EscapeCase{"\xEF\xBF\xBE|\xEF\xBF\xBF", "_xFFFE_|_xFFFF_", "_xFFFE_|_xFFFF_"},
        // Literal escape sequences keep their meaning; near misses stay as they are.
        EscapeCase{"_x0041_", "_x005F_x0041_", "_x005F_x0041_"},
        EscapeCase{"_X00aF_", "_x005F_X00aF_", "_x005F_X00aF_"},
        EscapeCase{"_x00G1_ _x0041 _x_ _y00_", "_x00G1_ _x0041 _x_ _y00_",
                   "_x00G1_ _x0041 _x_ _y00_"},
        EscapeCase{"__x0041__", "__x005F_x0041__", "__x005F_x0041__"},
        // Runs of other lengths, which lenient readers decode as well.
        EscapeCase{"_x2_ _x00_ _xa_ _x004_", "_x005F_x2_ _x005F_x00_ _x005F_xa_ _x005F_x004_",
                   "_x005F_x2_ _x005F_x00_ _x005F_xa_ _x005F_x004_"},
        EscapeCase{"_x00041_ _x0123456789abcdef_", "_x005F_x00041_ _x005F_x0123456789abcdef_",
                   "_x005F_x00041_ _x005F_x0123456789abcdef_"},
        EscapeCase{"_x1_x2_", "_x005F_x1_x005F_x2_", "_x005F_x1_x005F_x2_"},
        // A run closed by the escape of the next character (found by the round-trip test).
        EscapeCase{"_x7\x17", "_x005F_x7_x0017_", "_x005F_x7_x0017_"},
        EscapeCase{"R_x5\r", "R_x005F_x5_x000D_", "R_x005F_x5_x000D_"},
        EscapeCase{"_xA\xEF\xBF\xBF", "_x005F_xA_xFFFF_", "_x005F_xA_xFFFF_"},
        EscapeCase{"_x1\n_x2\t", "_x005F_x1\n_x005F_x2\t", "_x005F_x1_x000A__x005F_x2_x0009_"},
        // Characters beyond the BMP pass through as UTF-8.
        EscapeCase{"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}));

TEST(EscapeTest, RefusesInvalidUtf8) {
    for (const std::string bad :
         {"\xC3", "\xC3\x28", "\xC0\xAF", "\xED\xA0\x80", "\xF5\x80\x80\x80", "ok\xFF"}) {
        std::string out(xlsx::detail::escaped_bound(bad.size()), '\0');
        char* end = out.data();
        EXPECT_FALSE(xlsx::detail::write_escaped_text(end, bad)) << testing::PrintToString(bad);
    }
}

TEST(CellReferenceTest, NamesColumnsAndRangesAsExcelDoes) {
    EXPECT_EQ(xlsx::detail::column_letters(0), "A");
    EXPECT_EQ(xlsx::detail::column_letters(25), "Z");
    EXPECT_EQ(xlsx::detail::column_letters(26), "AA");
    EXPECT_EQ(xlsx::detail::column_letters(701), "ZZ");
    EXPECT_EQ(xlsx::detail::column_letters(702), "AAA");
    EXPECT_EQ(xlsx::detail::column_letters(16383), "XFD");
    EXPECT_EQ(xlsx::detail::range_reference(0, 0, 10, 2), "A1:C11");
    EXPECT_EQ(xlsx::detail::cell_reference(1048575, 16383), "XFD1048576");
}

}  // namespace
