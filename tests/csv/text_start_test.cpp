// UTF-16 files with their byte-order mark, files that are no text, and the facts a read reports
// about what it had to guess: a quote never closed, a file without records, a UTF-8 file with a
// stray byte.
#include <gtest/gtest.h>

#include <string>

#include "csv/read_error.hpp"
#include "csv/reader.hpp"
#include "csv/sample.hpp"
#include "csv/text_start.hpp"
#include "csv/utf16_decoding.hpp"
#include "table_text.hpp"

namespace {

using csv::Encoding;
using csv_test::Plain;

// `text` (ASCII and UTF-8) as UTF-16 code units in the given byte order, behind its mark.
std::string utf16(const std::u16string& text, bool big_endian, bool mark = true) {
    std::string bytes;
    auto put = [&](char16_t unit) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += big_endian ? high : low;
        bytes += big_endian ? low : high;
    };
    if (mark)
        put(0xFEFF);
    for (char16_t unit : text)
        put(unit);
    return bytes;
}

csv::TextStart start_of(const std::string& bytes) {
    csv::MemorySource source(bytes, "t.csv");
    return csv::inspect_text_start(source);
}

TEST(TextStart, MarksAndNulPatternsDecideUtf16AndOnlyEvidentBinaryIsRefused) {
    using Kind = csv::TextStart::Kind;
    using csv::Signature;
    struct Case {
        const char* what;
        std::string bytes;
        Kind kind;
        Signature signature;
    };
    const std::string png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    const std::string nul_padded =
        "id;name\n1;Anna" + std::string(3, '\0') + "\n" + std::string(200, 'x') + "\n";
    const Case cases[] = {
        {"plain text", "a;b\n1;2\n", Kind::Text, Signature::None},
        {"empty", "", Kind::Text, Signature::None},
        {"UTF-8 mark",
         "\xEF\xBB\xBF"
         "a\n",
         Kind::Text, Signature::None},
        {"UTF-16 LE mark", utf16(u"a;b\n", false), Kind::Utf16Le, Signature::None},
        {"UTF-16 BE mark", utf16(u"a;b\n", true), Kind::Utf16Be, Signature::None},
        {"UTF-16 LE without its mark", utf16(u"Name;Ort\nJ\u00f6rg;K\u00f6ln\n", false, false),
         Kind::Utf16Le, Signature::None},
        {"UTF-16 BE without its mark", utf16(u"Name;Ort\nJ\u00f6rg;K\u00f6ln\n", true, false),
         Kind::Utf16Be, Signature::None},
        {"a few NUL bytes padding a field", nul_padded, Kind::Text, Signature::None},
        {"NUL late in the sample", std::string(5000, 'x') + std::string(1, '\0'), Kind::Text,
         Signature::None},
        {"a NUL in every fourth byte",
         [] {
             std::string bytes;
             for (int i = 0; i < 100; ++i)
                 bytes += std::string("ab\0c", 4);
             return bytes;
         }(),
         Kind::Binary, Signature::None},
        {"a PNG renamed", png, Kind::Binary, Signature::Png},
        {"JPEG", "\xFF\xD8\xFF\xE0 JFIF", Kind::Binary, Signature::Jpeg},
        {"GIF", "GIF89a;;;", Kind::Binary, Signature::Gif},
        {"PDF", "%PDF-1.7\n", Kind::Binary, Signature::Pdf},
        {"gzip", "\x1F\x8B\x08", Kind::Binary, Signature::Gzip},
        {"ELF program",
         "\x7F"
         "ELF\x02\x01",
         Kind::Binary, Signature::Executable},
        {"Windows program", std::string("MZ\x90\0\x03\0\0\0", 8), Kind::Binary,
         Signature::Executable},
        {"a header that starts with MZ", "MZ-Nummer;Ort\n1;Bonn\n", Kind::Text, Signature::None},
        {"UTF-32 LE mark", std::string("\xFF\xFE\0\0a\0\0\0", 8), Kind::Binary, Signature::Utf32},
        {"an .xlsx renamed", std::string("PK\x03\x04\x14\0\x06\0", 8), Kind::Workbook,
         Signature::Zip},
        {"an .xls renamed", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", Kind::Workbook,
         Signature::OleCompound},
    };
    for (const auto& c : cases) {
        const csv::TextStart start = start_of(c.bytes);
        EXPECT_EQ(start.kind, c.kind) << c.what;
        EXPECT_EQ(start.signature, c.signature) << c.what;
    }
}

// Both byte orders of the UTF-32 mark are named as such (the file gets its own message); NUL
// bytes at the start without the mark are no UTF-32 mark.
TEST(TextStart, Utf32MarksInBothByteOrders) {
    using Kind = csv::TextStart::Kind;
    struct Case {
        const char* what;
        std::string bytes;
        Kind kind;
        csv::Signature signature;
    };
    const Case cases[] = {
        {"little-endian", std::string("\xFF\xFE\0\0a\0\0\0", 8), Kind::Binary,
         csv::Signature::Utf32},
        {"big-endian", std::string("\0\0\xFE\xFF\0\0\0a", 8), Kind::Binary, csv::Signature::Utf32},
        // Six NUL bytes in a file of eight are too few to call it binary.
        {"big-endian code units without the mark", std::string("\0\0\0a\0\0\0b", 8), Kind::Text,
         csv::Signature::None},
    };
    for (const auto& c : cases) {
        const csv::TextStart start = start_of(c.bytes);
        EXPECT_EQ(start.kind, c.kind) << c.what;
        EXPECT_EQ(start.signature, c.signature) << c.what;
    }
}

TEST(Utf16Decoding, PairsAndSplitsAndUnpairedSurrogates) {
    // "aä€😀" in UTF-16 LE: 61 00, E4 00, AC 20, 3D D8 00 DE.
    const std::string le("a\0\xE4\0\xAC\x20\x3D\xD8\x00\xDE", 10);
    std::string out(64, '\0');
    csv::Utf16Decode whole = csv::decode_utf16(false, le.data(), le.size(), out.data(), true);
    EXPECT_FALSE(whole.invalid);
    EXPECT_EQ(out.substr(0, whole.written), "aä€😀");
    // Cut inside the pair: the high surrogate waits for more; at the end it is an error.
    const csv::Utf16Decode cut = csv::decode_utf16(false, le.data(), 8, out.data(), false);
    EXPECT_FALSE(cut.invalid);
    EXPECT_EQ(cut.consumed, 6u);
    EXPECT_TRUE(csv::decode_utf16(false, le.data(), 8, out.data(), true).invalid);
    // An odd byte waits too.
    EXPECT_EQ(csv::decode_utf16(false, le.data(), 3, out.data(), false).consumed, 2u);
    EXPECT_TRUE(csv::decode_utf16(false, le.data(), 3, out.data(), true).invalid);
    // A low surrogate alone, and a high one followed by no low one.
    const std::string lone_low("a\0\x00\xDC", 4);
    const csv::Utf16Decode low = csv::decode_utf16(false, lone_low.data(), 4, out.data(), true);
    EXPECT_TRUE(low.invalid);
    EXPECT_EQ(low.consumed, 2u);
    const std::string high_then_a(
        "\x3D\xD8"
        "a\0",
        4);
    EXPECT_TRUE(csv::decode_utf16(false, high_then_a.data(), 4, out.data(), true).invalid);
}

TEST(ReadCsv, Utf16FilesReadInBothByteOrdersAcrossChunkBorders) {
    // Long enough to span several chunks of the reader, with a surrogate pair and an umlaut at
    // every possible position relative to a chunk border.
    std::u16string text = u"Name;Wert\r\n";
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 40000; ++i) {
        text += u"J\u00f6rg;\U0001F600" + std::u16string(i % 3, u'x') + u"\r\n";
        rows.push_back({"Jörg", "😀" + std::string(i % 3, 'x')});
    }
    for (const bool big_endian : {false, true}) {
        const std::string bytes = utf16(text, big_endian);
        const Encoding encoding = big_endian ? Encoding::Utf16Be : Encoding::Utf16Le;
        csv::MemorySource source(bytes, "unicode.csv");
        csv::ReadReport report;
        const csv::Table table = csv::read_csv(source, {';', encoding, std::nullopt, {}}, report);
        EXPECT_EQ(csv_test::plain(table), (Plain{{"Name", "Wert"}, rows})) << big_endian;
        EXPECT_TRUE(report.byte_order_mark);
        csv::MemorySource sample_source(bytes, "unicode.csv");
        EXPECT_EQ(csv::read_sample(sample_source, encoding).text.substr(0, 15), "Name;Wert\nJörg");
    }
}

TEST(ReadCsv, BrokenUtf16FailsNamingTheOffset) {
    const std::string bytes = utf16(u"a\n", false) + std::string("\x00\xDC", 2);
    csv::MemorySource source(bytes, "kaputt.csv");
    try {
        csv::read_csv(source, {';', Encoding::Utf16Le, std::nullopt, {}});
        ADD_FAILURE() << "no error";
    } catch (const csv::ReadError& error) {
        EXPECT_EQ(error.kind(), csv::ReadError::Kind::InvalidBytes);
        EXPECT_EQ(error.details().encoding, Encoding::Utf16Le);
        EXPECT_EQ(error.byte_offset(), 6u);
    }
}

TEST(ReadCsv, ReportsTheLineWhereANeverClosedQuoteOpened) {
    struct Case {
        const char* what;
        std::string bytes;
        uint64_t line;
        uint64_t lines_taken;
    };
    const Case cases[] = {
        {"closed quotes", "a;b\n\"x\ny\";2\n", 0, 0},
        {"open in the last line", "a;b\n1;2\n3;\"offen", 3, 1},
        {"open after a multi-line field and an empty line",
         "a;b\n\"x\ny\";2\n\n3;\"offen\n4;5\n6;7\n", 5, 3},
        {"open in the header", "\"a;b\n1;2\n", 1, 2},
        {"CR line ends", "a\r\"x\r\r\ny\r", 2, 3},
    };
    for (const auto& c : cases) {
        csv::MemorySource source(c.bytes, "q.csv");
        csv::ReadReport report;
        csv::read_csv(source, {';', Encoding::Utf8, std::nullopt, {}}, report);
        EXPECT_EQ(report.open_quote.line, c.line) << c.what;
        EXPECT_EQ(report.open_quote.lines_taken, c.lines_taken) << c.what;
    }
    // A row limit that stops before the quote never sees it open.
    csv::MemorySource limited("a\n1\n\"offen\n", "q.csv");
    csv::ReadReport report;
    csv::read_csv(limited, {';', Encoding::Utf8, 1, {}}, report);
    EXPECT_EQ(report.open_quote.line, 0u);
}

TEST(ReadCsv, ReportsAFileWithoutRecords) {
    for (const std::string& bytes : {std::string(), std::string("\xEF\xBB\xBF"),
                                     std::string("\r\n\n\r"), std::string("a\n")}) {
        csv::MemorySource source(bytes, "e.csv");
        csv::ReadReport report;
        csv::read_csv(source, {';', Encoding::Utf8Sig, std::nullopt, {}}, report);
        EXPECT_EQ(report.no_record, bytes != "a\n") << testing::PrintToString(bytes);
    }
}

TEST(ReadCsv, Utf8FailureTellsWhetherValidUtf8StoodAround) {
    struct Case {
        const char* what;
        std::string bytes;
        bool utf8_around;
    };
    const Case cases[] = {
        {"Windows-1252 text", "Name\nM\xFCller\nK\xF6ln\n", false},
        {"UTF-8 umlaut before the stray byte", "Name\nJ\xC3\xB6rg\nM\xFCller\n", true},
        {"UTF-8 umlaut after the stray byte", "Name\nM\xFCller\nJ\xC3\xB6rg\n", true},
        {"stray byte and nothing else", "Name\n\xFF\n", false},
    };
    for (const auto& c : cases) {
        csv::MemorySource source(c.bytes, "s.csv");
        try {
            csv::read_csv(source, {';', Encoding::Utf8Sig, std::nullopt, {}});
            ADD_FAILURE() << c.what << ": no error";
        } catch (const csv::ReadError& error) {
            EXPECT_EQ(error.utf8_text_around(), c.utf8_around) << c.what;
        }
    }
}

}  // namespace
