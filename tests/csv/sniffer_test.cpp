#include <gtest/gtest.h>

#include <string>

#include "csv/sample.hpp"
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

}  // namespace
