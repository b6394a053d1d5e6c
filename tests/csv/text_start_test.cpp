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

TEST(TextStart, MarksAndStructureDecideUtf16AndOnlyEvidentBinaryIsRefused) {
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

TEST(Utf16Decoding, PairsSplitsAndBrokenUnitsReadAsTheReplacementCharacter) {
    // "aä€😀" in UTF-16 LE: 61 00, E4 00, AC 20, 3D D8 00 DE.
    const std::string le("a\0\xE4\0\xAC\x20\x3D\xD8\x00\xDE", 10);
    struct Case {
        const char* what;
        std::string bytes;
        bool at_end;
        std::string text;
        size_t consumed, replaced, first_replaced;
    };
    const Case cases[] = {
        {"whole", le, true, "aä€😀", 10, 0, 0},
        {"cut inside the pair: the high surrogate waits", le.substr(0, 8), false, "aä€", 6, 0, 0},
        {"a high surrogate at the end", le.substr(0, 8), true, "aä€\uFFFD", 8, 1, 6},
        {"an odd byte waits", le.substr(0, 3), false, "a", 2, 0, 0},
        {"an odd byte at the end", le.substr(0, 3), true, "a\uFFFD", 3, 1, 2},
        {"a low surrogate alone",
         std::string("a\0\x00\xDC"
                     "b\0",
                     6),
         true, "a\uFFFDb", 6, 1, 2},
        {"a high surrogate before no low one",
         std::string("\x3D\xD8"
                     "a\0\x3D\xD8",
                     6),
         true, "\uFFFDa\uFFFD", 6, 2, 0},
    };
    for (const auto& c : cases) {
        std::string out(c.bytes.size() * 2 + 8, '\0');
        const csv::Utf16Decode result =
            csv::decode_utf16(false, c.bytes.data(), c.bytes.size(), out.data(), c.at_end);
        EXPECT_EQ(out.substr(0, result.written), c.text) << c.what;
        EXPECT_EQ(result.consumed, c.consumed) << c.what;
        EXPECT_EQ(result.replaced, c.replaced) << c.what;
        EXPECT_EQ(result.first_replaced, c.first_replaced) << c.what;
    }
}

// Without a mark, UTF-16 is told by the structure of its units in any script; 8-bit text with a
// stray NUL byte, and binary data, are not taken for it.
TEST(TextStart, Utf16WithoutAMarkInAnyScriptAndBothByteOrders) {
    using Kind = csv::TextStart::Kind;
    const std::u16string scripts[] = {
        u"Name;Ort;Betrag\r\nJ\u00f6rg;K\u00f6ln;12,50\r\nAnna;Bonn;3\r\n",
        u"\u0418\u043c\u044f;\u0413\u043e\u0440\u043e\u0434\n\u0418\u0432\u0430\u043d;"
        u"\u041c\u043e\u0441\u043a\u0432\u0430\n\u0408\u0409\u040a;\u041a\u0438\u0435\u0432\n",
        u"\u038c\u03bd\u03bf\u03bc\u03b1;\u03a0\u03cc\u03bb\u03b7\n\u0393\u03b9\u03ac\u03bd\u03bd"
        u"\u03b7\u03c2;\u0391\u03b8\u03ae\u03bd\u03b1\n",
        u"\u540d\u524d\t\u90fd\u5e02\t\u91d1\u984d\n\u5c71\u7530\u592a\u90ce\t\u6771\u4eac\t"
        u"\u5343\u5186\n\u4f50\u85e4\u82b1\u5b50\t\u5927\u962a\t\u4e07\u5186\n",
        u"\u540d\u524d,\u90fd\u5e02\n",  // one line of Japanese
    };
    for (const std::u16string& text : scripts) {
        for (const bool big_endian : {false, true}) {
            const std::string bytes = utf16(text, big_endian, false);
            EXPECT_EQ(start_of(bytes).kind, big_endian ? Kind::Utf16Be : Kind::Utf16Le)
                << bytes.size() << " bytes, big endian " << big_endian;
        }
    }
    std::string cp1252_with_nul = "Name;Ort\n" + std::string(1, '\0') + "J\xF6rg;K\xF6ln\n";
    for (int i = 0; i < 50; ++i)
        cp1252_with_nul += "Zeile " + std::to_string(i) +
                           ";Stra\xDF"
                           "e\n";
    EXPECT_EQ(start_of(cp1252_with_nul).kind, Kind::Text);
    std::string binary;
    for (int i = 0; i < 2000; ++i)
        binary += static_cast<char>((i * 7919) % 251 < 40 ? 0 : (i * 31) % 256);
    EXPECT_EQ(start_of(binary).kind, Kind::Binary);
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

// A lone surrogate or a trailing odd byte used to fail the whole file; the line of the first is
// counted in code units, so a character such as U+040A (a 0x0A byte) ends no line.
TEST(ReadCsv, BrokenUtf16UnitsBecomeTheReplacementCharacterAndTheFirstLineIsNamed) {
    for (const bool big_endian : {false, true}) {
        std::string bytes = utf16(u"Name;Ort\n\u040a;Ko\n", big_endian);
        bytes += big_endian ? std::string("\xDC\x00", 2) : std::string("\x00\xDC", 2);
        bytes += utf16(u";Bonn\nEnde;x\n", big_endian, false) + "!";
        csv::MemorySource source(bytes, "kaputt.csv");
        csv::ReadReport report;
        const Encoding encoding = big_endian ? Encoding::Utf16Be : Encoding::Utf16Le;
        const csv::Table table = csv::read_csv(source, {';', encoding, std::nullopt, {}}, report);
        EXPECT_EQ(csv_test::plain(table),
                  (Plain{{"Name", "Ort"},
                         {{"\u040a", "Ko"}, {"\uFFFD", "Bonn"}, {"Ende", "x"}, {"\uFFFD", ""}}}))
            << big_endian;
        EXPECT_EQ(report.replaced_units.count, 2u);
        EXPECT_EQ(report.replaced_units.first_line, 3u);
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
