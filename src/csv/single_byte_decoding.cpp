#include "csv/single_byte_decoding.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#include "csv/word_scan.hpp"

namespace csv {

namespace {

constexpr char32_t UNDEFINED = 0xFFFFFFFF;

// Code points of the bytes 0x80..0x9F in Windows-1252; the rest of the page is ISO-8859-1.
constexpr char32_t CP1252_HIGH[32] = {
    0x20AC,    UNDEFINED, 0x201A, 0x0192, 0x201E, 0x2026,    0x2020, 0x2021,
    0x02C6,    0x2030,    0x0160, 0x2039, 0x0152, UNDEFINED, 0x017D, UNDEFINED,
    UNDEFINED, 0x2018,    0x2019, 0x201C, 0x201D, 0x2022,    0x2013, 0x2014,
    0x02DC,    0x2122,    0x0161, 0x203A, 0x0153, UNDEFINED, 0x017E, 0x0178,
};

// Code points of the bytes 0x80..0xFF in Mac OS Roman (Apple's mapping with the euro sign).
constexpr char32_t MAC_ROMAN_HIGH[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,  // 80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,  // 88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,  // 90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,  // 98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,  // A0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,  // A8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,  // B0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,  // B8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,  // C0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,  // C8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,  // D0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,  // D8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,  // E0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,  // E8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,  // F0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,  // F8
};

char32_t code_point(Encoding encoding, unsigned char byte) {
    if (byte < 0x80)
        return byte;
    switch (encoding) {
        case Encoding::Cp1252:
            return byte < 0xA0 ? CP1252_HIGH[byte - 0x80] : byte;
        case Encoding::MacRoman:
            return MAC_ROMAN_HIGH[byte - 0x80];
        default:
            return byte;
    }
}

// One table entry: up to three UTF-8 bytes in the low bytes, their count in the top byte;
// a count of zero marks an undefined byte.
using Table = std::array<uint32_t, 256>;

Table build_table(Encoding encoding) {
    Table table{};
    for (unsigned value = 0; value < 256; ++value) {
        const char32_t cp = code_point(encoding, static_cast<unsigned char>(value));
        uint32_t entry = 0;
        if (cp == UNDEFINED) {
            entry = 0;
        } else if (cp < 0x80) {
            entry = cp | (1u << 24);
        } else if (cp < 0x800) {
            entry = (0xC0 | (cp >> 6)) | ((0x80 | (cp & 0x3F)) << 8) | (2u << 24);
        } else {
            entry = (0xE0 | (cp >> 12)) | ((0x80 | ((cp >> 6) & 0x3F)) << 8) |
                    ((0x80 | (cp & 0x3F)) << 16) | (3u << 24);
        }
        table[value] = entry;
    }
    return table;
}

const Table& table_for(Encoding encoding) {
    static const Table cp1252 = build_table(Encoding::Cp1252);
    static const Table latin1 = build_table(Encoding::Latin1);
    static const Table mac_roman = build_table(Encoding::MacRoman);
    switch (encoding) {
        case Encoding::Cp1252:
            return cp1252;
        case Encoding::MacRoman:
            return mac_roman;
        default:
            return latin1;
    }
}

}  // namespace

bool is_single_byte(Encoding encoding) {
    return encoding == Encoding::Cp1252 || encoding == Encoding::Latin1 ||
           encoding == Encoding::MacRoman;
}

SingleByteDecode decode_single_byte(Encoding encoding, const char* input, size_t size,
                                    char* output) {
    const Table& table = table_for(encoding);
    const auto* in = reinterpret_cast<const unsigned char*>(input);
    size_t read = 0;
    size_t written = 0;
    while (read < size) {
        // ASCII runs copy eight bytes at a time; a word with a high byte is still stored whole
        // (the output has room), then the decoding resumes at that byte.
        while (read + 8 <= size) {
            const uint64_t word = word_scan::load(input + read);
            std::memcpy(output + written, &word, 8);
            const uint64_t high = word & word_scan::HIGH_BITS;
            if (high != 0) {
                const size_t ascii = word_scan::first_marked(high);
                read += ascii;
                written += ascii;
                break;
            }
            read += 8;
            written += 8;
        }
        if (read >= size)
            break;
        const uint32_t entry = table[in[read]];
        const uint32_t length = entry >> 24;
        if (length == 0)
            return {read, written, true};
        output[written] = static_cast<char>(entry & 0xFF);
        output[written + 1] = static_cast<char>((entry >> 8) & 0xFF);
        output[written + 2] = static_cast<char>((entry >> 16) & 0xFF);
        written += length;
        ++read;
    }
    return {read, written, false};
}

long single_byte_code_point(Encoding encoding, unsigned char byte) {
    const char32_t cp = code_point(encoding, byte);
    return cp == UNDEFINED ? -1 : static_cast<long>(cp);
}

}  // namespace csv
