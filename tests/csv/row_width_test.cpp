// Rows wider or narrower than the reference width: what the table keeps and what the read report
// says about them.
#include <gtest/gtest.h>

#include <string>

#include "csv/reader.hpp"
#include "table_text.hpp"

namespace {

using csv_test::Plain;

struct WidthCase {
    std::string what;
    std::string input;
    char delimiter;
    Plain expected;
    size_t reference_width;
    csv::RowWidthDeviation wider;
    csv::RowWidthDeviation narrower;
};

TEST(RowWidths, OnlyFieldsHoldingValuesWidenTheTable) {
    const WidthCase cases[] = {
        {"one row with a trailing delimiter",
         "a,b\r\n1,2\r\n3,4,\r\n",
         ',',
         {{"a", "b"}, {{"1", "2"}, {"3", "4"}}},
         2,
         {1, 3},
         {}},
        {"several empty fields at the end",
         "a;b\n1;2;;;\n3;4\n5;6\n",
         ';',
         {{"a", "b"}, {{"1", "2"}, {"3", "4"}, {"5", "6"}}},
         2,
         {1, 2},
         {}},
        {"a quoted empty field holds no value",
         "a;b\n1;2;\"\"\n3;4\n",
         ';',
         {{"a", "b"}, {{"1", "2"}, {"3", "4"}}},
         2,
         {1, 2},
         {}},
        {"a value beyond the reference width widens, with the empty fields before it",
         "a,b\n1,2\n3,4,,x\n5,6,\n",
         ',',
         {{"a", "b", "Column3", "Column4"},
          {{"1", "2", "", ""}, {"3", "4", "", "x"}, {"5", "6", "", ""}}},
         2,
         {2, 3},
         {}},
        {"a blank is a value",
         "a;b\n1;2; \n3;4\n",
         ';',
         {{"a", "b", "Column3"}, {{"1", "2", " "}, {"3", "4", ""}}},
         2,
         {1, 2},
         {}},
        {"most rows end in a delimiter: their width is the reference",
         "a,b\n1,2,\n3,4,\n5,6\n",
         ',',
         {{"a", "b", "Column3"}, {{"1", "2", ""}, {"3", "4", ""}, {"5", "6", ""}}},
         3,
         {},
         {1, 4}},
        {"most rows longer than the header",
         "a;b\n1;2;3\n4;5;6\n7;8\n",
         ';',
         {{"a", "b", "Column3"}, {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", ""}}},
         3,
         {},
         {1, 4}},
        {"the header is wider than every row",
         "a;b;c\n1;2\n3\n",
         ';',
         {{"a", "b", "c"}, {{"1", "2", ""}, {"3", "", ""}}},
         3,
         {},
         {2, 2}},
        {"a header with an empty last cell keeps it",
         "a;b;\n1;2\n",
         ';',
         {{"a", "b", ""}, {{"1", "2", ""}}},
         3,
         {},
         {1, 2}},
        {"well-formed rows",
         "a;b\n1;2\n3;4\n",
         ';',
         {{"a", "b"}, {{"1", "2"}, {"3", "4"}}},
         2,
         {},
         {}},
        {"header only", "a;b;c\n", ';', {{"a", "b", "c"}, {}}, 3, {}, {}},
        {"empty input", "", ';', {}, 0, {}, {}},
    };
    for (const auto& c : cases) {
        csv::MemorySource source(c.input, "breite.csv");
        csv::ReadReport report;
        const csv::Table table =
            csv::read_csv(source, {c.delimiter, csv::Encoding::Utf8, std::nullopt, {}}, report);
        EXPECT_EQ(csv_test::plain(table), c.expected) << c.what;
        EXPECT_EQ(report.reference_width, c.reference_width) << c.what;
        EXPECT_EQ(report.columns_added, table.column_count() - c.reference_width) << c.what;
        EXPECT_EQ(report.wider.rows, c.wider.rows) << c.what;
        EXPECT_EQ(report.wider.first_line, c.wider.first_line) << c.what;
        EXPECT_EQ(report.narrower.rows, c.narrower.rows) << c.what;
        EXPECT_EQ(report.narrower.first_line, c.narrower.first_line) << c.what;
    }
}

// The first line of a deviating row is the file's line number, which differs from the row number
// once empty lines or line breaks inside quoted fields come before it.
TEST(RowWidths, FirstLinesCountEveryLineOfTheFile) {
    struct LineCase {
        std::string what;
        std::string input;
        uint64_t first_narrower;
        uint64_t first_wider;
    };
    const LineCase cases[] = {
        {"empty lines and a quoted line break, CR LF",
         "\"h1\";\"h2\";\"h3\"\r\n"  // 1
         "\r\n"                      // 2
         "1;\"a\r\nb\";3\r\n"        // 3-4
         "4;5\r\n"                   // 5
         "6;7;8;9\r\n"               // 6
         "\n"                        // 7
         "10;11;12;\r\n"             // 8
         "13;14\r\n"                 // 9
         "15;16;17\r\n",             // 10
         5, 6},
        {"a CR closing one quoted field and a LF opening the next are two line ends",
         "a;b\n"              // 1
         "\"x\r\";\"\ny\"\n"  // 2-4
         "1\n"                // 5
         "2;3\n"              // 6
         "4;5;6\n",           // 7
         5, 7},
        {"lone CR line ends and empty lines before the header", "\r\r\na;b\r1;2\r\r3\r4;5;6\r7;8\r",
         6, 7},
    };
    for (const auto& c : cases) {
        csv::MemorySource source(c.input, "zeilen.csv");
        csv::ReadReport report;
        csv::read_csv(source, {';', csv::Encoding::Utf8, std::nullopt, {}}, report);
        EXPECT_EQ(report.narrower.first_line, c.first_narrower) << c.what;
        EXPECT_EQ(report.wider.first_line, c.first_wider) << c.what;
    }
}

}  // namespace
