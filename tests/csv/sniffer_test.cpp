#include <gtest/gtest.h>

#include <string>

#include "csv/sample.hpp"
#include "csv/sniff_blank_dialect.hpp"
#include "csv/sniffer.hpp"
#include "sniffer_corpus.hpp"

namespace {

std::string sniff(const std::string& file_text) {
    const auto found = csv::sniff_delimiter(csv::sample_from_text(file_text));
    return found ? std::string(1, *found) : std::string();
}

std::string shown(const std::string& delimiter) {
    return delimiter.empty() ? "none" : delimiter == "\t" ? "tab" : delimiter;
}

TEST(Sniffer, GetsTheWholeCorpusRight) {
    const auto cases =
        csv_test::load_sniffer_corpus(ORVANTA_SOURCE_DIR "/tests/csv/sniffer_corpus.txt");
    ASSERT_GE(cases.size(), 40u);
    for (const auto& c : cases) {
        EXPECT_EQ(shown(sniff(c.text)), shown(c.expected)) << c.name;
    }
}

TEST(Sniffer, IgnoresCandidatesOutsideTheGivenSet) {
    const csv::Sample sample = csv::sample_from_text("a;b|c\n1;2|3\n");
    EXPECT_EQ(csv::sniff_delimiter(sample, "|"), '|');
    EXPECT_EQ(csv::sniff_delimiter(sample, ","), std::nullopt);
}

// The sample is cut after 2048 characters, not bytes, with CR LF and lone CR read as one LF.
TEST(Sample, CountsCharactersAndReadsLineEndsAsLf) {
    const csv::Sample small = csv::sample_from_text("äöü\r\nab\rc");
    EXPECT_EQ(small.text, "äöü\nab\nc");
    EXPECT_FALSE(small.truncated);

    // 3001 bytes but 1501 characters: the whole file is the sample.
    std::string letters;
    for (int i = 0; i < 1500; ++i)
        letters += "ä";
    const csv::Sample umlauts = csv::sample_from_text(letters + "\r\n");
    EXPECT_EQ(umlauts.text.size(), 3001u);
    EXPECT_FALSE(umlauts.truncated);

    std::string row;
    for (int i = 0; i < 1023; ++i)
        row += "ä;";
    const csv::Sample cut = csv::sample_from_text(row + "x\r\n" + "rest");
    EXPECT_EQ(cut.text, row + "x\n");  // 2047 characters, the CR LF the 2048th
    EXPECT_TRUE(cut.truncated);
}

TEST(BlankAfterDelimiter, NeedsABlankAfterEveryDelimiterOutsideQuotes) {
    struct Case {
        std::string text;
        bool expected;
    };
    const Case cases[] = {
        {"a, b\n1, 2\n", true},
        {"a, b\r\n1, 2\r\n", true},
        {"a, b\n1,2\n", false},
        {"a, b\r\n1,\r\n", false},
        {"a,b\n", false},
        {"a\nb\n", false},
        {"", false},
        {"a, b\n1, \"x,y\"\n", true},
        {"\"x,y\", a\n", true},
        {"a, b\n1, \"x\ny,z\", 2\n", true},
        {"a, b\n1,  \"x,y\"\n", false},  // two blanks: the quote is text, the comma counts
    };
    for (const auto& c : cases)
        EXPECT_EQ(csv::blank_follows_every_delimiter(c.text, ','), c.expected) << c.text;
}

TEST(BlankAfterDelimiter, LooksOnlyAtTheSample) {
    // Characters, not bytes, with a CR LF as one: the delimiter is the fifth character.
    EXPECT_TRUE(csv::blank_follows_every_delimiter("ä, b,x", ',', 5)) << "last one unseen";
    EXPECT_FALSE(csv::blank_follows_every_delimiter("ä, b,x", ',', 6));
    EXPECT_TRUE(csv::blank_follows_every_delimiter("a, b\r\n1,x", ',', 7));
    EXPECT_FALSE(csv::blank_follows_every_delimiter("a, b\r\n1,x", ',', 8));
    std::string long_start;
    for (int i = 0; i < 1000; ++i)
        long_start += "x, ";
    EXPECT_TRUE(csv::blank_follows_every_delimiter(long_start + "x,y", ','));
}

}  // namespace
