// The shared-strings table and the completion of text cells on the compressor thread.
#include "xlsx/shared_strings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using xlsx::detail::SharedStrings;
using xlsx::detail::SharedStringsLimits;

std::vector<std::string> stored_texts(const SharedStrings& table) {
    std::vector<std::string> texts;
    table.for_each([&](std::string_view text) { texts.emplace_back(text); });
    return texts;
}

TEST(SharedStringsTest, RepeatsGetTheIndexOfTheirFirstAppearanceAcrossGrowth) {
    SharedStrings table;
    // Enough distinct texts to grow the hash table several times and fill many record blocks.
    constexpr uint32_t TEXTS = 60000;
    const auto text_of = [](uint32_t i) {
        return "Kunde " + std::to_string(i * 7919u % 1000003u) + std::string(i % 90, 'x');
    };
    for (uint32_t i = 0; i < TEXTS; ++i) {
        const SharedStrings::Added added = table.add(text_of(i));
        ASSERT_TRUE(added.shared);
        ASSERT_EQ(added.index, i);
    }
    for (uint32_t i = TEXTS; i-- > 0;) {
        const SharedStrings::Added again = table.add(text_of(i));
        ASSERT_TRUE(again.shared);
        ASSERT_EQ(again.index, i) << text_of(i);
    }
    EXPECT_EQ(table.unique_count(), TEXTS);
    EXPECT_EQ(table.reference_count(), 2u * TEXTS);
    const std::vector<std::string> texts = stored_texts(table);
    ASSERT_EQ(texts.size(), TEXTS);
    for (uint32_t i = 0; i < TEXTS; i += 997)
        EXPECT_EQ(texts[i], text_of(i));
}

struct LimitCase {
    const char* name;
    SharedStringsLimits limits;
    std::vector<std::string> texts;
    std::vector<int> expected;  // index, or -1 for a text the table declines
};

void PrintTo(const LimitCase& test, std::ostream* out) {
    *out << test.name;
}

class SharedStringsLimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(SharedStringsLimitTest, DeclinesWhatDoesNotFitButFindsWhatItHolds) {
    SharedStrings table(GetParam().limits);
    std::vector<int> indices;
    for (const std::string& text : GetParam().texts) {
        const SharedStrings::Added added = table.add(text);
        indices.push_back(added.shared ? static_cast<int>(added.index) : -1);
    }
    EXPECT_EQ(indices, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SharedStringsLimitTest,
    testing::Values(
        LimitCase{"EntryCap", {2, 1 << 20}, {"a", "b", "c", "a", "c", "b"}, {0, 1, -1, 0, -1, 1}},
        LimitCase{"ByteCap", {100, 6}, {"abc", "defg", "de", "abc", "defg"}, {0, -1, 1, 0, -1}},
        LimitCase{"LongAndEmptyTexts",
                  {},
                  {std::string(128, 'l'), std::string(129, 'l'), "", std::string(128, 'l')},
                  {0, -1, -1, 0}},
        LimitCase{"Umlauts", {}, {"Müller", "Muller", "Müller"}, {0, 1, 0}}),
    [](const testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

// A text cell as the worksheet writes it into a chunk: left open as a placeholder.
std::string placeholder(std::string_view reference, std::string_view text) {
    std::string cell = "<c";
    cell += xlsx::detail::TEXT_PLACEHOLDER;
    cell += static_cast<char>(text.size());
    cell += static_cast<char>(reference.size());
    cell += reference;
    cell += text;
    return cell;
}

// Rewrites `chunk` into output chunks of `room_bytes` (or more where a cell asks for more), as
// the next stream hands them out, and joins them.
std::string rewrite(xlsx::detail::SharedStringCells& cells, const std::string& chunk,
                    std::size_t room_bytes = 1 << 20) {
    std::string result;
    std::vector<char> room;
    xlsx::detail::ChunkRewriter::Output output;
    const auto open = [&](std::size_t min_bytes) {
        room.assign(std::max(room_bytes, min_bytes), '\0');
        output.at = room.data();
        output.end = room.data() + room.size();
    };
    output.more = [&](std::size_t min_bytes) {
        result.append(room.data(), static_cast<std::size_t>(output.at - room.data()));
        open(min_bytes);
    };
    open(0);
    cells.rewrite(chunk.data(), chunk.size(), output);
    result.append(room.data(), static_cast<std::size_t>(output.at - room.data()));
    return result;
}

TEST(SharedStringCellsTest, CompletesPlaceholdersAsReferencesOrInlineText) {
    SharedStrings table({2, 1 << 20});
    xlsx::detail::SharedStringCells cells(table);
    const std::string chunk = "<row r=\"2\"><c r=\"A2\"><v>7</v></c>" + placeholder("B2", "Köln") +
                              placeholder("C2", " a<b & c ") + "</row><row r=\"3\">" +
                              placeholder("A3", "Köln") + placeholder("XFD3", "_x0041_\r\n") +
                              "</row>";
    // The table holds two texts: the third distinct one is written inline, escaped, and shown on
    // its lines.
    EXPECT_EQ(rewrite(cells, chunk),
              "<row r=\"2\"><c r=\"A2\"><v>7</v></c><c r=\"B2\" t=\"s\"><v>0</v></c>"
              "<c r=\"C2\" t=\"s\"><v>1</v></c></row>"
              "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>0</v></c>"
              "<c r=\"XFD3\" s=\"1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">"
              "_x005F_x0041__x000D_\n</t></is></c></row>");
    EXPECT_EQ(table.reference_count(), 3u);

    std::string items;
    table.for_each([&](std::string_view text) {
        char buffer[512];
        items.append(buffer, xlsx::detail::write_shared_item(buffer, text));
    });
    EXPECT_EQ(items, "<si><t>Köln</t></si><si><t xml:space=\"preserve\"> a&lt;b &amp; c </t></si>");
}

// A line break anywhere in a text of any length gives the cell the wrapped-text format, whether
// the table holds the text (found once, when it is stored, and kept with it for its repeats) or
// declines it (found while it is escaped); bytes near LF in value (VT, CR, 0x8A inside a
// character) do not.
TEST(SharedStringCellsTest, TextsHoldingALineBreakAnywhereTakeTheWrappedFormat) {
    for (const bool table_full : {false, true}) {
        SharedStrings table({table_full ? 0u : 100000u, 1 << 20});
        xlsx::detail::SharedStringCells cells(table);
        std::string chunk;
        std::vector<std::pair<std::string, bool>> cases;
        for (std::size_t length = 1; length <= xlsx::detail::MAX_SHARED_TEXT_BYTES; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string text(length, 'a');
                text[at] = '\n';
                cases.emplace_back(text, true);
            }
            std::string plain(length, 'b');
            plain[length / 2] = '\v';
            plain[length - 1] = '\r';
            if (length >= 2)
                plain.replace(0, 2, "\xC4\x8A");  // U+010A
            cases.emplace_back(plain, false);
        }
        // Each text twice: the second time the table finds it.
        const std::size_t distinct = cases.size();
        for (std::size_t i = 0; i < distinct; ++i)
            cases.push_back(cases[i]);
        for (std::size_t i = 0; i < cases.size(); ++i)
            chunk += placeholder("A" + std::to_string(i + 1), cases[i].first);
        const std::string result = rewrite(cells, chunk);
        std::size_t pos = 0;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const std::size_t end = result.find("</c>", pos);
            ASSERT_NE(end, std::string::npos);
            const std::string cell = result.substr(pos, end - pos);
            EXPECT_EQ(
                cell.find(" r=\"A" + std::to_string(i + 1) + "\" s=\"1\"") != std::string::npos,
                cases[i].second)
                << (table_full ? "inline: " : "shared: ") << (i < distinct ? "first " : "again ")
                << cell;
            pos = end + 4;
        }
    }
}

TEST(SharedStringCellsTest, KeepsOrderAcrossOutputChunkBoundaries) {
    SharedStrings table({1000, 1 << 20});
    xlsx::detail::SharedStringCells cells(table);
    // Several MB in one chunk, with cells at irregular distances, so that the output chunks
    // (of an odd size, smaller than some cells) fill at every kind of place. The expectation
    // follows a plain model of the table: first appearance numbers a text, until 1000 texts are
    // held.
    std::map<std::string, int> model;
    std::string chunk, expected;
    for (int i = 0; i < 40000; ++i) {
        const std::string filler(i * 37 % 251, static_cast<char>('a' + i % 26));
        const std::string text =
            i % 3 == 0 ? std::string(128, 'L') : "t" + std::to_string(i * 7 % 1500);
        const std::string reference = "XFD" + std::to_string(1048576 - i);
        chunk += filler + placeholder(reference, text);
        expected += filler;
        if (!model.count(text) && model.size() < 1000) {
            const int index = static_cast<int>(model.size());
            model[text] = index;
        }
        expected += model.count(text) ? "<c r=\"" + reference + "\" t=\"s\"><v>" +
                                            std::to_string(model[text]) + "</v></c>"
                                      : "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>" +
                                            text + "</t></is></c>";
    }
    ASSERT_GT(chunk.size(), 3u << 20);
    const std::string result = rewrite(cells, chunk, 509);
    const auto differ =
        std::mismatch(result.begin(), result.end(), expected.begin(), expected.end());
    EXPECT_TRUE(differ.first == result.end() && differ.second == expected.end())
        << "first difference at byte " << (differ.first - result.begin()) << " of " << result.size()
        << " (expected " << expected.size() << " bytes)";
    EXPECT_EQ(table.unique_count(), 1000u);
}

}  // namespace
