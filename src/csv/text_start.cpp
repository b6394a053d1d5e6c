#include "csv/text_start.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace csv {

namespace {

// Input shorter than the prefix compares unequal, so short files need no length check.
bool starts_with(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

Signature signature_of(std::string_view bytes) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the NULs inside these literals; as plain C strings they would end at the
    // first one.
    if (starts_with(bytes, "\xFF\xFE\0\0"sv) || starts_with(bytes, "\0\0\xFE\xFF"sv))
        return Signature::Utf32;
    if (starts_with(bytes, "\x89PNG\r\n\x1A\n"sv))
        return Signature::Png;
    if (starts_with(bytes, "\xFF\xD8\xFF"sv))
        return Signature::Jpeg;
    if (starts_with(bytes, "GIF87a"sv) || starts_with(bytes, "GIF89a"sv))
        return Signature::Gif;
    if (starts_with(bytes, "%PDF-"sv))
        return Signature::Pdf;
    if (starts_with(bytes, "PK\x03\x04"sv) || starts_with(bytes, "PK\x05\x06"sv))
        return Signature::Zip;
    if (starts_with(bytes, "\x1F\x8B"sv))
        return Signature::Gzip;
    if (starts_with(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv))
        return Signature::OleCompound;
    // The literal is split because E is a hex digit and would be read as part of the escape.
    if (starts_with(bytes,
                    "\x7F"
                    "ELF"sv) ||
        starts_with(bytes, "\xFE\xED\xFA\xCE"sv) || starts_with(bytes, "\xFE\xED\xFA\xCF"sv) ||
        starts_with(bytes, "\xCE\xFA\xED\xFE"sv) || starts_with(bytes, "\xCF\xFA\xED\xFE"sv))
        return Signature::Executable;
    // "MZ" alone may begin a column name; a DOS header holds NUL bytes right after it.
    if (starts_with(bytes, "MZ"sv) && bytes.substr(0, 64).find('\0') != std::string_view::npos)
        return Signature::Executable;
    return Signature::None;
}

// What the look's bytes are as 16-bit units of one byte order.
struct UnitCounts {
    size_t units = 0;
    size_t line_ends = 0;   // U+000A, U+000D
    size_t delimiters = 0;  // , ; tab |
    size_t broken = 0;      // NUL, other control characters, unpaired surrogates, U+FFFE/FFFF
};

UnitCounts count_units(std::string_view bytes, bool big_endian) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto unit_at = [&](size_t i) -> uint32_t {
        return big_endian ? (in[i] << 8) | in[i + 1] : in[i] | (in[i + 1] << 8);
    };
    UnitCounts counts;
    counts.units = bytes.size() / 2;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const uint32_t unit = unit_at(i);
        if (unit == '\n' || unit == '\r') {
            ++counts.line_ends;
        } else if (unit == ',' || unit == ';' || unit == '\t' || unit == '|') {
            ++counts.delimiters;
        } else if (unit < 0x20 || unit == 0xFFFE || unit == 0xFFFF) {
            ++counts.broken;
        } else if (unit >= 0xD800 && unit <= 0xDBFF) {
            const bool paired =
                i + 3 < bytes.size() && unit_at(i + 2) >= 0xDC00 && unit_at(i + 2) <= 0xDFFF;
            if (paired) {
                i += 2;
            } else if (i + 3 < bytes.size()) {
                ++counts.broken;  // a high surrogate cut off by the look's end is none
            }
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            ++counts.broken;
        }
    }
    return counts;
}

// UTF-16 is told by the structure of its units, in any script: in the right byte order the line
// ends and delimiters are units of their own (U+000A, U+003B), and almost every unit is a valid
// character. Read in the wrong order, or as 16-bit units of 8-bit text, the same bytes give
// control characters, lone surrogates and no line-end unit. Text in an 8-bit encoding has no
// NUL bytes to form those units: a stray NUL next to a line end forms one such unit by chance,
// so two are asked for, and as many as a table with long lines of text has at least.
bool looks_like_utf16(const UnitCounts& counts, bool whole_file) {
    const size_t marks = counts.line_ends + counts.delimiters;
    if (marks < 2 || (counts.line_ends == 0 && !whole_file) || marks * 400 < counts.units)
        return false;
    // A damaged unit or two, or one in a hundred: they are replaced while reading.
    return counts.broken <= 2 || counts.broken * 100 <= counts.units;
}

// A short line of Latin letters, digits and signs has too few line ends and delimiters to tell,
// but a NUL in every other byte: the high byte of each code unit. The other half is almost free
// of NULs (only U+xx00 characters give one).
std::optional<TextStart::Kind> utf16_by_nul_pattern(std::string_view bytes) {
    const size_t units = bytes.size() / 2;
    if (units < 2)
        return std::nullopt;
    size_t nul_even = 0, nul_odd = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        nul_even += bytes[i] == '\0';
        nul_odd += bytes[i + 1] == '\0';
    }
    // More than half of the units must have a NUL high byte and fewer than an eighth a NUL low
    // byte. "a,b\n" in little-endian gives 4 units, nul_odd 4 and nul_even 0: 8 > 4 and 0 < 4, so
    // Utf16Le.
    const auto pattern = [units](size_t high_nuls, size_t low_nuls) {
        return high_nuls * 2 > units && low_nuls * 8 < units;
    };
    if (pattern(nul_odd, nul_even))
        return TextStart::Kind::Utf16Le;
    if (pattern(nul_even, nul_odd))
        return TextStart::Kind::Utf16Be;
    return std::nullopt;
}

std::optional<TextStart::Kind> utf16_by_structure(std::string_view bytes, bool whole_file) {
    const UnitCounts little = count_units(bytes, false);
    const UnitCounts big = count_units(bytes, true);
    const bool le = looks_like_utf16(little, whole_file);
    const bool be = looks_like_utf16(big, whole_file);
    if (le && be) {
        // Both orders read (a text of U+0A0A and the like): the one with more structure wins.
        const size_t le_marks = little.line_ends + little.delimiters;
        const size_t be_marks = big.line_ends + big.delimiters;
        if (le_marks == be_marks)
            return std::nullopt;
        return le_marks > be_marks ? TextStart::Kind::Utf16Le : TextStart::Kind::Utf16Be;
    }
    if (le)
        return TextStart::Kind::Utf16Le;
    if (be)
        return TextStart::Kind::Utf16Be;
    return utf16_by_nul_pattern(bytes);
}

}  // namespace

TextStart inspect_text_start(ByteSource& source) {
    std::string buffer(TEXT_START_BYTES, '\0');
    buffer.resize(source.read(buffer.data(), buffer.size()));
    const std::string_view bytes = buffer;
    TextStart start;
    start.bytes_looked_at = bytes.size();
    start.nul_bytes = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\0'));
    start.signature = signature_of(bytes);
    switch (start.signature) {
        case Signature::None:
            break;
        case Signature::Zip:
        case Signature::OleCompound:
            start.kind = TextStart::Kind::Workbook;
            return start;
        default:
            start.kind = TextStart::Kind::Binary;
            return start;
    }
    if (starts_with(bytes, "\xFF\xFE") || starts_with(bytes, "\xFE\xFF")) {
        start.kind = bytes[0] == '\xFF' ? TextStart::Kind::Utf16Le : TextStart::Kind::Utf16Be;
        start.byte_order_mark = true;
        return start;
    }
    if (start.nul_bytes == 0)
        return start;
    const bool whole_file = bytes.size() < TEXT_START_BYTES;
    if (const auto utf16 = utf16_by_structure(bytes, whole_file)) {
        start.kind = *utf16;
        return start;
    }
    if (start.nul_bytes * NUL_SHARE_DIVISOR > std::max(bytes.size(), NUL_SHARE_MIN_BYTES))
        start.kind = TextStart::Kind::Binary;
    return start;
}

}  // namespace csv
