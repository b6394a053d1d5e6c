#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "csv/parser.hpp"
#include "csv/table_builder.hpp"
#include "table_text.hpp"

namespace {

using csv_test::Plain;

// Parses `input` fed in two pieces split at `split`, the way the reader hands over chunks.
csv::Table parse_split(std::string_view input, size_t split, char delimiter = ';',
                       std::optional<size_t> row_limit = std::nullopt) {
    csv::TableBuilder builder;
    csv::Parser parser(delimiter, row_limit);
    csv::TextArena& arena = builder.arena();
    arena.reserve(input.size() + 1);
    for (std::string_view piece : {input.substr(0, split), input.substr(split)}) {
        const size_t begin = arena.size();
        std::memcpy(arena.data() + begin, piece.data(), piece.size());
        if (parser.feed(builder, begin, begin + piece.size()))
            break;
    }
    parser.finish(builder);
    return builder.finish();
}

struct ParseCase {
    const char* what;
    std::string input;
    Plain expected;
};

TEST(Parser, ReadsEveryCaseTheSameWhereverTheInputIsSplit) {
    const ParseCase cases[] = {
        {"plain records", "a;b\n1;2\n3;4\n", {{"a", "b"}, {{"1", "2"}, {"3", "4"}}}},
        {"no final line end", "a;b\n1;2", {{"a", "b"}, {{"1", "2"}}}},
        {"CR LF and lone CR end records",
         "a;b\r\n1;2\r3;4\r\n",
         {{"a", "b"}, {{"1", "2"}, {"3", "4"}}}},
        {"quoted delimiter, doubled quote",
         "a;b\n\"x;y\";\"er sagte \"\"hallo\"\"\"\n",
         {{"a", "b"}, {{"x;y", "er sagte \"hallo\""}}}},
        {"line breaks inside quotes stay as written",
         "a;b\n\"1\r\n2\";\"3\n\r4\"\n",
         {{"a", "b"}, {{"1\r\n2", "3\n\r4"}}}},
        {"quoted header",
         "\"Name\";\"Betrag (EUR)\"\nA;1\n",
         {{"Name", "Betrag (EUR)"}, {{"A", "1"}}}},
        {"wholly empty lines skipped", "\n\r\na;b\n\n\r\n1;2\n\n", {{"a", "b"}, {{"1", "2"}}}},
        {"a line of blanks or one delimiter is a row",
         "a;b\n \n;\n",
         {{"a", "b"}, {{" ", ""}, {"", ""}}}},
        {"quoted empty value is a row", "a\n\"\"\n", {{"a"}, {{""}}}},
        {"short row padded", "a;b;c\n1\n", {{"a", "b", "c"}, {{"1", "", ""}}}},
        {"long row widens with generated names",
         "a;b\n1;2;3;4\n5\n",
         {{"a", "b", "Column3", "Column4"}, {{"1", "2", "3", "4"}, {"5", "", "", ""}}}},
        {"empty and repeated header texts kept",
         ";x;x\n1;2;3\n",
         {{"", "x", "x"}, {{"1", "2", "3"}}}},
        {"quote inside an unquoted field is text",
         "a;b\n12\"3;x\"y\"\n",
         {{"a", "b"}, {{"12\"3", "x\"y\""}}}},
        {"text after a closing quote is kept",
         "a;b\n\"ab\"cd;\"x\" \n",
         {{"a", "b"}, {{"abcd", "x "}}}},
        {"unterminated quote takes the rest",
         "a;b\n1;\"open\n2;3\n",
         {{"a", "b"}, {{"1", "open\n2;3\n"}}}},
        {"trailing delimiter gives an empty cell",
         "a;b;\n1;2;\n",
         {{"a", "b", ""}, {{"1", "2", ""}}}},
        {"header only", "a;b\n", {{"a", "b"}, {}}},
        {"long values are copied word-wise",
         "erste_lange_spalte;zweite_lange_spalte\n"
         "ein recht langer Wert ohne Anführung;\"ein \"\"langer\"\" Wert; mit Trenner\"\r\n"
         "x;\"0123456789abcdefghij\"\"\"rest danach\n",
         {{"erste_lange_spalte", "zweite_lange_spalte"},
          {{"ein recht langer Wert ohne Anführung", "ein \"langer\" Wert; mit Trenner"},
           {"x", "0123456789abcdefghij\"rest danach"}}}},
        {"NUL bytes are text", std::string("a\n\0x\0\n", 6), {{"a"}, {{std::string("\0x\0", 3)}}}},
        {"empty input", "", {}},
        {"only line ends", "\r\n\n\r", {}},
    };
    for (const auto& c : cases) {
        for (size_t split = 0; split <= c.input.size(); ++split) {
            EXPECT_EQ(csv_test::plain(parse_split(c.input, split)), c.expected)
                << c.what << ", split at " << split;
        }
    }
}

TEST(Parser, UsesOnlyTheGivenDelimiter) {
    EXPECT_EQ(csv_test::plain(parse_split("a,b\t|c\n1,2\t|3\n", 5, '\t')),
              (Plain{{"a,b", "|c"}, {{"1,2", "|3"}}}));
    EXPECT_EQ(csv_test::plain(parse_split("a|b;c\n1|2;3\n", 3, '|')),
              (Plain{{"a", "b;c"}, {{"1", "2;3"}}}));
}

TEST(Parser, RowLimitStopsAfterThatManyDataRows) {
    const std::string input = "h1;h2\n1;2\n\n3;4\n5;6\n";
    struct LimitCase {
        size_t limit;
        Plain expected;
    };
    const LimitCase cases[] = {
        {0, {{"h1", "h2"}, {}}},
        {1, {{"h1", "h2"}, {{"1", "2"}}}},
        {2, {{"h1", "h2"}, {{"1", "2"}, {"3", "4"}}}},
        {9, {{"h1", "h2"}, {{"1", "2"}, {"3", "4"}, {"5", "6"}}}},
    };
    for (const auto& c : cases) {
        for (size_t split = 0; split <= input.size(); ++split) {
            EXPECT_EQ(csv_test::plain(parse_split(input, split, ';', c.limit)), c.expected)
                << "limit " << c.limit << ", split at " << split;
        }
    }
}

}  // namespace
