/*
 * Checks the two steps that turn input bytes into UTF-8 text: the scan that validates UTF-8 and
 * the decoder for the single-byte code pages. The scan is tried on the edges of the valid ranges,
 * for the offset it reports, and for sequences that a chunk end cuts off. The decoder is tried
 * first as a table of code points, then on whole strings through the helper decode. The last test
 * joins both halves by scanning what the decoder wrote.
 */
#include <gtest/gtest.h>

#include <string>

#include "csv/single_byte_decoding.hpp"
#include "csv/utf8_validation.hpp"

namespace {

using csv::Encoding;

struct Utf8Case {
    const char* what;
    std::string bytes;
    bool valid;
};

TEST(Utf8Validation, AcceptsWellFormedSequencesOnly) {
    // The length 7 is given because a plain literal would end at the NUL. The rows sit on both
    // sides of each limit: C2 80 is the smallest valid two-byte sequence, while C1 BF encodes a
    // value that fits in one byte and is refused.
    const Utf8Case cases[] = {
        {"ASCII and NUL", std::string("abc\0def", 7), true},
        {"U+0080 lowest two-byte", "\xC2\x80", true},
        {"U+07FF highest two-byte", "\xDF\xBF", true},
        {"U+0800 lowest three-byte", "\xE0\xA0\x80", true},
        {"U+D7FF below the surrogates", "\xED\x9F\xBF", true},
        {"U+E000 above the surrogates", "\xEE\x80\x80", true},
        {"U+FFFF", "\xEF\xBF\xBF", true},
        {"U+10000 lowest four-byte", "\xF0\x90\x80\x80", true},
        {"U+10FFFF highest code point", "\xF4\x8F\xBF\xBF", true},
        {"overlong two-byte C0", "\xC0\xAF", false},
        {"overlong two-byte C1", "\xC1\xBF", false},
        {"overlong three-byte", "\xE0\x9F\xBF", false},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", false},
        {"surrogate U+D800", "\xED\xA0\x80", false},
        {"surrogate U+DFFF", "\xED\xBF\xBF", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lead F5", "\xF5\x80\x80\x80", false},
        {"lead FF", "\xFF", false},
        {"lone continuation byte", "a\x80", false},
        {"cut-off sequence at the very end", "ab\xE2\x82", false},
        {"second byte not a continuation", "\xC3(", false},
        {"Windows-1252 umlaut", "M\xFCller", false},
    };
    for (const auto& c : cases) {
        // Also behind a long ASCII run, so the eight-byte fast path meets it mid-word.
        for (const std::string& prefix : {std::string(), std::string(21, 'x')}) {
            // Twenty-one letters are two words of eight bytes and five more, so the tested bytes
            // start at offset 5 of the third word.
            const std::string text = prefix + c.bytes;
            // The last argument says that the text ends here, which makes the cut-off sequence E2
            // 82 an error instead of a remainder.
            const csv::Utf8Scan scan = csv::scan_utf8(text.data(), text.size(), true);
            EXPECT_EQ(!scan.invalid, c.valid) << c.what;
            if (c.valid) {
                EXPECT_EQ(scan.valid_length, text.size()) << c.what;
            }
        }
    }
}

TEST(Utf8Validation, ReportsTheOffsetOfTheFirstBadSequence) {
    // The literal is split because a hex escape swallows all hex digits after it: \xE4 followed
    // directly by c would be read as one escape.
    const std::string text =
        "a\xC3\xA4"
        "b\xE4"
        "c";
    const csv::Utf8Scan scan = csv::scan_utf8(text.data(), text.size(), true);
    EXPECT_TRUE(scan.invalid);
    // The letter a is at 0, C3 A4 at 1 and 2, b at 3 and E4 at 4. E4 opens a three-byte sequence
    // that c cannot continue, so the valid length is the offset of E4.
    EXPECT_EQ(scan.valid_length, 4u);
}

TEST(Utf8Validation, SequenceCutByChunkEndIsCarriedNotRejected) {
    const std::string text = "ab\xE2\x82";
    // With false as the last argument more bytes may follow. E2 82 can still become the euro sign
    // E2 82 AC, so the scan stops before it, at 2, and reports no error.
    const csv::Utf8Scan open = csv::scan_utf8(text.data(), text.size(), false);
    EXPECT_FALSE(open.invalid);
    EXPECT_EQ(open.valid_length, 2u);
    // A byte already known to be wrong is rejected even before the end.
    const std::string broken = "ab\xE2(";
    EXPECT_TRUE(csv::scan_utf8(broken.data(), broken.size(), false).invalid);
}

struct ByteCase {
    Encoding encoding;
    unsigned char byte;
    long code_point;  // -1: undefined
};

TEST(SingleByteDecoding, BoundaryBytesOfEveryCodePage) {
    const ByteCase cases[] = {
        {Encoding::Cp1252, 0x7F, 0x7F},     {Encoding::Cp1252, 0x80, 0x20AC},
        {Encoding::Cp1252, 0x81, -1},       {Encoding::Cp1252, 0x8D, -1},
        {Encoding::Cp1252, 0x8F, -1},       {Encoding::Cp1252, 0x90, -1},
        {Encoding::Cp1252, 0x9D, -1},       {Encoding::Cp1252, 0x8E, 0x017D},
        {Encoding::Cp1252, 0x9F, 0x0178},   {Encoding::Cp1252, 0xA0, 0xA0},
        {Encoding::Cp1252, 0xE4, 0xE4},     {Encoding::Cp1252, 0xFF, 0xFF},
        {Encoding::Latin1, 0x00, 0x00},     {Encoding::Latin1, 0x80, 0x80},
        {Encoding::Latin1, 0x81, 0x81},     {Encoding::Latin1, 0x9D, 0x9D},
        {Encoding::Latin1, 0xFF, 0xFF},     {Encoding::MacRoman, 0x7F, 0x7F},
        {Encoding::MacRoman, 0x80, 0xC4},   {Encoding::MacRoman, 0x8A, 0xE4},
        {Encoding::MacRoman, 0xA7, 0xDF},   {Encoding::MacRoman, 0xCA, 0xA0},
        {Encoding::MacRoman, 0xDB, 0x20AC}, {Encoding::MacRoman, 0xF0, 0xF8FF},
        {Encoding::MacRoman, 0xFF, 0x02C7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(csv::single_byte_code_point(c.encoding, c.byte), c.code_point)
            << "byte " << int(c.byte) << " in encoding " << int(c.encoding);
    }
}

std::string decode(Encoding encoding, const std::string& bytes, bool* invalid = nullptr,
                   size_t* consumed = nullptr) {
    // No byte needs more than three bytes of UTF-8: the euro sign, 0x80 in Windows-1252, becomes
    // E2 82 AC. The decoder writes straight into this buffer, so it must be large enough
    // beforehand and is cut to the written length afterwards.
    std::string out(bytes.size() * 3 + 8, '\0');
    const auto result = csv::decode_single_byte(encoding, bytes.data(), bytes.size(), out.data());
    if (invalid)
        *invalid = result.invalid;
    if (consumed)
        *consumed = result.consumed;
    out.resize(result.written);
    return out;
}

TEST(SingleByteDecoding, WritesUtf8AndStopsAtAnUndefinedByte) {
    EXPECT_EQ(decode(Encoding::Cp1252,
                     "Gr\xFC\xDF"
                     "e \x80 \x84x\x93"),
              "Grüße € „x“");
    EXPECT_EQ(decode(Encoding::MacRoman, "\x8A\x9A\x9F\xA7 \xDB"), "äöüß €");
    EXPECT_EQ(decode(Encoding::Latin1, "\x81\xE4"), "\xC2\x81\xC3\xA4");
    bool invalid = false;
    size_t consumed = 0;
    EXPECT_EQ(decode(Encoding::Cp1252, "abcdefghij\x81z", &invalid, &consumed), "abcdefghij");
    EXPECT_TRUE(invalid);
    // Ten letters come before the undefined byte 0x81, so consumed is also its offset. The z
    // behind it is not decoded.
    EXPECT_EQ(consumed, 10u);
}

TEST(SingleByteDecoding, EveryDefinedByteGivesValidUtf8) {
    for (Encoding encoding : {Encoding::Cp1252, Encoding::Latin1, Encoding::MacRoman}) {
        for (int byte = 0; byte < 256; ++byte) {
            const long cp = csv::single_byte_code_point(encoding, static_cast<unsigned char>(byte));
            // Undefined bytes have no code point, and decode would report them as invalid.
            if (cp < 0)
                continue;
            // Starting from true, the check below passes only if the decoder has set the flag to
            // false.
            bool invalid = true;
            const std::string text = decode(encoding, std::string(1, char(byte)), &invalid);
            EXPECT_FALSE(invalid);
            EXPECT_FALSE(csv::scan_utf8(text.data(), text.size(), true).invalid) << byte;
        }
    }
}

}  // namespace
