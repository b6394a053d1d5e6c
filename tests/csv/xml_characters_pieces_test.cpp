// The reader hands the filter its text in pieces of its own size: wherever a piece ends, the
// filter must drop and count exactly what it drops from the whole text at once, and keep the
// rest. A byte-order mark inside a value stays; one at a line start goes, also when the line
// end was the last byte of the piece before.
#include <gtest/gtest.h>

#include <string>

#include "csv/xml_characters.hpp"

namespace xml_character_pieces {
namespace {

const std::string MARK = "\xEF\xBB\xBF";

struct Filtered {
    std::string text;
    csv::DroppedCharacters dropped;
};

Filtered filter_in_pieces(const std::string& text, size_t split) {
    csv::XmlCharacterFilter filter;
    std::string first = text.substr(0, split);
    std::string second = text.substr(split);
    first.resize(filter.filter(first.data(), first.size()));
    second.resize(filter.filter(second.data(), second.size()));
    return {first + second, filter.dropped()};
}

TEST(XmlCharacterPieces, WherePiecesEndChangesNothingDroppedOrKept) {
    const std::string text = "Name;Wert\r\n" + MARK + "a;x" + MARK + "y\r" + MARK + "b;" +
                             std::string(1, '\0') + "2\n" + MARK + MARK + "c;3\r\nd;" + MARK + "\n";
    const Filtered whole = filter_in_pieces(text, text.size());
    EXPECT_EQ(whole.text, "Name;Wert\r\na;x" + MARK + "y\rb;2\nc;3\r\nd;" + MARK + "\n");
    EXPECT_EQ(whole.dropped.line_start_marks, 4u);
    EXPECT_EQ(whole.dropped.first_mark_line, 2u);
    EXPECT_EQ(whole.dropped.count, 1u);
    EXPECT_EQ(whole.dropped.first_line, 3u);
    EXPECT_EQ(whole.dropped.first_column, 4u);  // the mark is one of the line's characters
    for (size_t split = 0; split <= text.size(); ++split) {
        // Pieces hold whole characters.
        if (split < text.size() && (static_cast<unsigned char>(text[split]) & 0xC0) == 0x80)
            continue;
        SCOPED_TRACE(split);
        const Filtered pieces = filter_in_pieces(text, split);
        EXPECT_EQ(pieces.text, whole.text);
        EXPECT_EQ(pieces.dropped.line_start_marks, whole.dropped.line_start_marks);
        EXPECT_EQ(pieces.dropped.first_mark_line, whole.dropped.first_mark_line);
        EXPECT_EQ(pieces.dropped.count, whole.dropped.count);
        EXPECT_EQ(pieces.dropped.first_line, whole.dropped.first_line);
        EXPECT_EQ(pieces.dropped.first_column, whole.dropped.first_column);
    }
}

// The warning placed a NUL one column too far right when a mark had been dropped from the start of
// its line: the column was counted on text the dropped mark had already moved.
TEST(XmlCharacterPieces, ANulsColumnBehindAMarkAtItsLineStartCountsEachCharacterOnce) {
    const std::string text = "a\n" + MARK + "b;" + std::string(1, '\0') + "\n";
    for (const size_t split : {text.size(), size_t{2}, size_t{5}}) {
        const Filtered filtered = filter_in_pieces(text, split);
        EXPECT_EQ(filtered.text, "a\nb;\n") << split;
        EXPECT_EQ(filtered.dropped.first_line, 2u) << split;
        EXPECT_EQ(filtered.dropped.first_column, 4u) << split;
    }
}

}  // namespace
}  // namespace xml_character_pieces
