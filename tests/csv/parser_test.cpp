/*
 * Feeds the parser small inputs cut into pieces and compares the finished table with the expected
 * header and rows. The bytes go into the builder's text arena, the parser reads them there, and
 * the builder turns the fields into a table. Bytes that the parser cannot decide on yet are held
 * back and offered again together with the next piece. Because of that, nearly every case runs
 * through many cuttings, and all of them must give the same table.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "csv/parser.hpp"
#include "csv/table_builder.hpp"
#include "table_text.hpp"

namespace {

using csv_test::Plain;

// Parses `input` fed in pieces ending at `piece_ends` (ascending, the last one input.size()), the
// way the reader hands over chunks: each piece goes right after the bytes the parser held back.
csv::Table parse_pieces(std::string_view input, const std::vector<size_t>& piece_ends,
                        csv::Dialect dialect, std::optional<size_t> row_limit = std::nullopt) {
    csv::TableBuilder builder;
    csv::Parser parser(dialect, row_limit);
    csv::TextArena& arena = builder.arena();
    // The pieces are copied straight to arena.data() below, past the arena's current size, so the
    // room for the whole input has to be there before the first copy.
    arena.reserve(input.size() + 1);
    size_t fed = 0;
    for (size_t piece_end : piece_ends) {
        const size_t begin = arena.size();
        // The held bytes already lie at begin from the round before. The new piece is copied
        // behind them and feed gets both as one range: with 2 bytes held and 5 new ones, end is
        // begin + 7.
        const size_t held = parser.held_back();
        std::memcpy(arena.data() + begin + held, input.data() + fed, piece_end - fed);
        const size_t end = begin + held + piece_end - fed;
        fed = piece_end;
        // A true result ends the feeding before the input is used up, as a row limit can ask for.
        if (parser.feed(builder, begin, end))
            break;
    }
    // The parser has to finish first: a last record without a line end, such as "1;2", is complete
    // only now and must reach the builder before the table is made.
    parser.finish(builder);
    return builder.finish();
}

csv::Table parse_split(std::string_view input, size_t split, char delimiter = ';',
                       std::optional<size_t> row_limit = std::nullopt) {
    // A split at 0 or at input.size() makes one of the two pieces empty, so feeding no new bytes
    // is tried as well.
    return parse_pieces(input, {split, input.size()}, {delimiter, false}, row_limit);
}

// Every way of cutting `input` the tests try: in two at every position, and in chunks of every
// size from one byte up.
std::vector<std::vector<size_t>> cuttings(size_t size) {
    // For size 3 this gives the ends {0,3}, {1,3}, {2,3}, {3,3}, then {1,2,3} for chunks of one
    // byte and {2,3} for chunks of two. Size 0 still gives one cutting, {0,0}, so the empty input
    // is parsed too.
    std::vector<std::vector<size_t>> result;
    for (size_t split = 0; split <= size; ++split)
        result.push_back({split, size});
    for (size_t chunk = 1; chunk < size; ++chunk) {
        std::vector<size_t> ends;
        // The end of the input is left out here and added once after the loop, so the last piece
        // may be shorter than the others.
        for (size_t end = chunk; end < size; end += chunk)
            ends.push_back(end);
        ends.push_back(size);
        result.push_back(std::move(ends));
    }
    return result;
}

std::string describe(const std::vector<size_t>& piece_ends) {
    std::string text;
    for (size_t end : piece_ends)
        text += " " + std::to_string(end);
    return "pieces ending at" + text;
}

struct ParseCase {
    std::string what;
    std::string input;
    Plain expected;
};

TEST(Parser, ReadsEveryCaseTheSameWhereverTheInputIsSplit) {
    // Only a line without a single byte is skipped: a blank, a lone delimiter or an empty pair of
    // quotes makes a row. Rows and header end up equally wide. Four values under the header a;b
    // add Column3 and Column4, and a row with fewer values is filled up with empty ones. The input
    // with NUL bytes states its length, 6, as the literal would otherwise end at the first NUL.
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
        // An input of n bytes is parsed about 2n times, so the inputs are best kept short.
        for (const auto& pieces : cuttings(c.input.size())) {
            EXPECT_EQ(csv_test::plain(parse_pieces(c.input, pieces, {';', false})), c.expected)
                << c.what << ", " << describe(pieces);
        }
    }
}

// Runs each case through every cutting of its input with the given dialect.
void expect_cases(const std::vector<ParseCase>& cases, csv::Dialect dialect) {
    for (const auto& c : cases) {
        for (const auto& pieces : cuttings(c.input.size())) {
            EXPECT_EQ(csv_test::plain(parse_pieces(c.input, pieces, dialect)), c.expected)
                << c.what << ", " << describe(pieces);
        }
    }
}

TEST(Parser, StrayQuoteInsideAQuotedFieldIsTextWhenTheFieldClosesLaterOnTheLine) {
    // A quote inside a quoted field that is followed by ordinary text is stray. It stays as text
    // if a later quote on the same line is followed directly by a delimiter, a line end or the end
    // of input. In "Boxer, 5" Inseam",12 the quote after 5 is followed by a blank, and the one
    // after Inseam by the comma, so the field is Boxer, 5" Inseam.
    expect_cases(
        {
            {"doubled quote then text (a stray quote at once)",
             "a,b\n1,\"\"x, y\"\n",
             {{"a", "b"}, {{"1", "\"x, y"}}}},
            {"inch mark inside a quoted value",
             "Artikel,Preis\n\"Boxer, 5\" Inseam\",12\n",
             {{"Artikel", "Preis"}, {{"Boxer, 5\" Inseam", "12"}}}},
            {"several stray quotes before the closing one",
             "a\n\"1\"2\"3\"\n",
             {{"a"}, {{"1\"2\"3"}}}},
            {"doubled quotes between stray quotes stay one quote",
             "a,b\n\"x\"y\"\"z\",2\n",
             {{"a", "b"}, {{"x\"y\"z", "2"}}}},
            {"the end of input closes like a line end", "a\n\"x\"y\"", {{"a"}, {{"x\"y"}}}},
            {"stray quote in a field that already spans lines",
             "a,b\n\"eins\nzwei \"2\" drei\",x\n",
             {{"a", "b"}, {{"eins\nzwei \"2\" drei", "x"}}}},
            {"CR LF after the closing quote",
             "a,b\r\n\"5\" Zoll\",1\r\n2,3\r\n",
             {{"a", "b"}, {{"5\" Zoll", "1"}, {"2", "3"}}}},
            {"a doubled quote right before the closing one, after a stray quote",
             "a,b\n\"x\"y\"\"\",2\n3,4\n",
             {{"a", "b"}, {{"x\"y\"", "2"}, {"3", "4"}}}},
        },
        {',', false});
}

TEST(Parser, StrayQuoteWithoutALaterClosingQuoteOnItsLineKeepsTheOldRule) {
    // If the look-ahead finds no closing quote, the stray quote itself closes the field and the
    // text up to the delimiter is appended as written: "ab"cd gives abcd. The search ends at the
    // line end, and also at a quote with blanks before the delimiter, even if a proper closing
    // quote comes later. Doubled quotes are passed over as a pair, and after the close both stay
    // in the text, so "x"y"" gives xy"".
    expect_cases(
        {
            {"text after the quote runs to the delimiter",
             "a,b\n\"ab\"cd,x\n",
             {{"a", "b"}, {{"abcd", "x"}}}},
            {"the closing quote on the next line is not looked for",
             "a,b\n\"x\"y,z\n\"w\",v\n",
             {{"a", "b"}, {{"xy", "z"}, {"w", "v"}}}},
            {"a lone CR ends the look-ahead too",
             "a,b\r\"x\"y,z\r\"w\",v\r",
             {{"a", "b"}, {{"xy", "z"}, {"w", "v"}}}},
            {"end of input without a closing quote", "a\n\"x\"y", {{"a"}, {{"xy"}}}},
            {"blanks between closing quote and delimiter",
             "a,b\n\"x\" ,\"y\"\n",
             {{"a", "b"}, {{"x ", "y"}}}},
            {"blanks between closing quote and line end",
             "a,b\n\"ab\"cd,\"x\"  \n",
             {{"a", "b"}, {{"abcd", "x  "}}}},
            {"a later quote with blanks before the delimiter comes first",
             "a,b\n\"x\"y\" ,z\"\n",
             {{"a", "b"}, {{"xy\" ", "z\""}}}},
            {"a doubled quote before a delimiter closes nothing",
             "a,b\n\"x\"y\"\",z\n1,2\n",
             {{"a", "b"}, {{"xy\"\"", "z"}, {"1", "2"}}}},
            {"several fields with stray quotes on one line",
             "a,b,c\n\"1\"x,\"2\"y,\"3\"z\n",
             {{"a", "b", "c"}, {{"1x", "2y", "3z"}}}},
        },
        {',', false});
}

TEST(Parser, WellFormedQuotingReadsAsBefore) {
    // These inputs hold no stray quote, so the look-ahead must not change them. Four quotes in a
    // row are an opening one, a doubled one and a closing one, which gives a single quote; two are
    // an empty value.
    expect_cases(
        {
            {"RFC 4180 fields",
             "\"a\",\"b\"\r\n\"say \"\"hi\"\"\",\"x,y\"\r\n\"\"\"\",\"\"\r\n\"1\r\n2\",3\r\n",
             {{"a", "b"}, {{"say \"hi\"", "x,y"}, {"\"", ""}, {"1\r\n2", "3"}}}},
            {"quoted field at the end of input", "a\n\"x\"", {{"a"}, {{"x"}}}},
            {"doubled quote right before the closing one",
             "a,b\n\"x\"\"\",1\n",
             {{"a", "b"}, {{"x\"", "1"}}}},
        },
        {',', false});
}

TEST(Parser, BlankAfterDelimiterDialectTakesTheBlankWithTheDelimiter) {
    // With the dialect's flag set, a delimiter takes exactly one following blank with it. In "1,
    // 2 " the second blank and the trailing one stay, giving " 2 ". A quote opens a field only at
    // the very start of the value, so after two blanks it is text. The cuttings also part the
    // delimiter from its blank, and the parser must still join them.
    expect_cases(
        {
            {"times and numbers lose the blank",
             "Datum, Zeit, Wert\n28/01/2018, 00:00, 2\n",
             {{"Datum", "Zeit", "Wert"}, {{"28/01/2018", "00:00", "2"}}}},
            {"quoted field with a comma",
             "a, b, c\n1, \"Smith, John\", 3\n",
             {{"a", "b", "c"}, {{"1", "Smith, John", "3"}}}},
            {"only the one blank goes", "a, b\n1,  2 \n", {{"a", "b"}, {{"1", " 2 "}}}},
            {"a quote straight after the delimiter still opens",
             "a, b\n1,\"x, y\"\n",
             {{"a", "b"}, {{"1", "x, y"}}}},
            {"a quote after two blanks is text",
             "a, b, c\n1,  \"x\", 2\n",
             {{"a", "b", "c"}, {{"1", " \"x\"", "2"}}}},
            {"a blank at the end of input is an empty value",
             "a, b\n1, ",
             {{"a", "b"}, {{"1", ""}}}},
            {"the first field of a line is not after a delimiter",
             "a, b\n \"x\", 1\n",
             {{"a", "b"}, {{" \"x\"", "1"}}}},
        },
        {',', true});
    // Without the dialect the quote after the blank is text, as it always was.
    EXPECT_EQ(csv_test::plain(parse_split("a, b, c\n1, \"Smith, John\", 3\n", 9, ',')),
              (Plain{{"a", " b", " c", "Column4"}, {{"1", " \"Smith", " John\"", " 3"}}}));
}

TEST(Parser, UsesOnlyTheGivenDelimiter) {
    // The comma and the bar are ordinary text when the tab is the delimiter, as the semicolon is
    // below.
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
    // The limit counts data rows: neither the header nor the empty line between the records uses
    // it up. Limit 2 therefore still reaches 3;4, limit 0 gives the header alone, and limit 9
    // reads to the end.
    const LimitCase cases[] = {
        {0, {{"h1", "h2"}, {}}},
        {1, {{"h1", "h2"}, {{"1", "2"}}}},
        {2, {{"h1", "h2"}, {{"1", "2"}, {"3", "4"}}}},
        {9, {{"h1", "h2"}, {{"1", "2"}, {"3", "4"}, {"5", "6"}}}},
    };
    for (const auto& c : cases) {
        // With the split at every position, the limit is reached sometimes in the first piece and
        // sometimes in the second.
        for (size_t split = 0; split <= input.size(); ++split) {
            EXPECT_EQ(csv_test::plain(parse_split(input, split, ';', c.limit)), c.expected)
                << "limit " << c.limit << ", split at " << split;
        }
    }
}

}  // namespace
