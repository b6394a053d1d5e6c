// Characters a workbook cannot hold (NUL above all) are dropped from the values they stand in,
// whatever the encoding; the rest of the file, its records and fields, stays as it was, and the
// read reports how many were dropped and where the first stood.
#include <gtest/gtest.h>

#include <string>

#include "csv/reader.hpp"
#include "csv/xml_characters.hpp"
#include "table_text.hpp"

namespace {

using csv::Encoding;
using csv_test::Plain;

std::string utf16le(const std::u16string& text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

TEST(DroppedCharacters, LeaveTheirCellAndAreCountedWithTheFirstPlace) {
    struct Case {
        const char* what;
        std::string bytes;
        Encoding encoding;
        Plain table;
        uint64_t count, line, column;
    };
    const std::string nul(1, '\0');
    const Case cases[] = {
        {"NUL padding at a field's end",
         "id;name\n1;Anna" + nul + nul + nul + "\n2;Bo\n",
         Encoding::Utf8,
         {{"id", "name"}, {{"1", "Anna"}, {"2", "Bo"}}},
         3,
         2,
         7},
        {"a control character inside a quoted field",
         "a;b\n\"x\ny\x01z\";2\n",
         Encoding::Utf8,
         {{"a", "b"}, {{"x\nyz", "2"}}},
         1,
         3,
         2},
        {"U+FFFE and U+FFFF; umlauts count as one column",
         "a;b\n\xC3\xA4\xEF\xBF\xBF;\xEF\xBF\xBE\n",
         Encoding::Utf8,
         {{"a", "b"}, {{"ä", ""}}},
         2,
         2,
         2},
        {"U+FEFF within a line and tabs stay",
         "a;b\nx\xEF\xBB\xBFy;\xEF\xBB\xBF"
         "1\t2\n",
         Encoding::Utf8,
         {{"a", "b"},
          {{"x\xEF\xBB\xBFy",
            "\xEF\xBB\xBF"
            "1\t2"}}},
         0,
         0,
         0},
        {"Windows-1252 with a NUL",
         "a;b\nM\xFC" + nul + "ller;1\n",
         Encoding::Cp1252,
         {{"a", "b"}, {{"Müller", "1"}}},
         1,
         2,
         3},
        {"UTF-16 with a NUL character",
         utf16le(std::u16string(u"a;b\r\nx;y\0z\r\n", 12)),
         Encoding::Utf16Le,
         {{"a", "b"}, {{"x", "yz"}}},
         1,
         2,
         4},
        {"a field of NUL bytes only stays an empty field",
         "a;b;c\n1;" + nul + ";3\n",
         Encoding::Utf8,
         {{"a", "b", "c"}, {{"1", "", "3"}}},
         1,
         2,
         3},
        {"CR LF counts as one line end",
         "a\r\nb\r\n\x02"
         "c\r\n",
         Encoding::Utf8,
         {{"a"}, {{"b"}, {"c"}}},
         1,
         3,
         1},
    };
    for (const auto& c : cases) {
        csv::MemorySource source(c.bytes, "t.csv");
        csv::ReadReport report;
        const csv::Table table = csv::read_csv(source, {';', c.encoding, std::nullopt, {}}, report);
        EXPECT_EQ(csv_test::plain(table), c.table) << c.what;
        EXPECT_EQ(report.dropped_characters.count, c.count) << c.what;
        EXPECT_EQ(report.dropped_characters.first_line, c.line) << c.what;
        EXPECT_EQ(report.dropped_characters.first_column, c.column) << c.what;
    }
}

// Two exports joined into one file left the second one's byte-order mark before its first
// value: a header "\uFEFFname" that matched no other "name".
TEST(DroppedCharacters, ByteOrderMarksAtALineStartGoAndAreCountedApart) {
    struct Case {
        const char* what;
        std::string bytes;
        Encoding encoding;
        Plain table;
        uint64_t marks, line;
    };
    const std::string mark = "\xEF\xBB\xBF";
    const Case cases[] = {
        {"a second file's mark before its header row",
         "a;b\n1;2\n" + mark + "a;b\n3;4\n",
         Encoding::Utf8,
         {{"a", "b"}, {{"1", "2"}, {"3", "4"}}},
         1,
         3},
        {"two marks at the start: the reader skips one, the filter the other",
         mark + mark + "name;x\n1;2\n",
         Encoding::Utf8Sig,
         {{"name", "x"}, {{"1", "2"}}},
         1,
         1},
        {"several marks after a CR LF",
         "a\r\nb\r\n" + mark + mark + "c\r\n",
         Encoding::Utf8,
         {{"a"}, {{"b"}, {"c"}}},
         2,
         3},
        {"UTF-16", utf16le(u"a\r\n\uFEFFb\r\n"), Encoding::Utf16Le, {{"a"}, {{"b"}}}, 1, 2},
    };
    for (const auto& c : cases) {
        csv::MemorySource source(c.bytes, "t.csv");
        csv::ReadReport report;
        const csv::Table table = csv::read_csv(source, {';', c.encoding, std::nullopt, {}}, report);
        EXPECT_EQ(csv_test::plain(table), c.table) << c.what;
        EXPECT_EQ(report.dropped_characters.line_start_marks, c.marks) << c.what;
        EXPECT_EQ(report.dropped_characters.first_mark_line, c.line) << c.what;
        EXPECT_EQ(report.dropped_characters.count, 0u) << c.what;
    }
}

TEST(DroppedCharacters, ThePlaceOfTheFirstIsRightPastChunkBorders) {
    // A line longer than the reader's chunk, and NUL bytes far into the file: the line count and
    // the column carry across pieces.
    std::string bytes = "a;b\n" + std::string(300 * 1024, 'x') + ";";
    bytes += std::string(1, '\0') + "1\n";
    for (int i = 0; i < 50000; ++i)
        bytes += "k" + std::to_string(i) + ";v" + std::string(1, '\0') + "\n";
    csv::MemorySource source(bytes, "big.csv");
    csv::ReadReport report;
    const csv::Table table = csv::read_csv(source, {';', Encoding::Utf8, std::nullopt, {}}, report);
    ASSERT_EQ(table.row_count(), 50001u);
    EXPECT_EQ(table.value(0, 1), "1");
    EXPECT_EQ(table.value(50000, 1), "v");
    EXPECT_EQ(report.dropped_characters.count, 50001u);
    EXPECT_EQ(report.dropped_characters.first_line, 2u);
    EXPECT_EQ(report.dropped_characters.first_column, 300u * 1024 + 2);
}

TEST(DroppedCharacters, FilterAloneKeepsEverythingElseByteForByte) {
    // Every byte but the ones it must drop, in every position of an eight-byte word.
    std::string text;
    for (int c = 1; c < 0x80; ++c)
        text += static_cast<char>(c);
    text += "\xC3\xA4\xEF\xBF\xBD\xF0\x9F\x98\x80";
    for (size_t shift = 0; shift < 8; ++shift) {
        std::string data = std::string(shift, 'y') + text;
        std::string expected;
        for (char c : data) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x20 || c == '\t' || c == '\n' || c == '\r')
                expected += c;
        }
        csv::XmlCharacterFilter filter;
        data.resize(filter.filter(data.data(), data.size()));
        EXPECT_EQ(data, expected) << shift;
        EXPECT_EQ(filter.dropped().count, 28u) << shift;  // 0x01..0x1F but tab, LF, CR
        EXPECT_EQ(filter.dropped().first_line, 1u);
        EXPECT_EQ(filter.dropped().first_column, shift + 1);
    }
}

}  // namespace
