/*
 * Classifies a source from one read of its first bytes. The tests run from the most certain to the
 * least: a known signature, a UTF-16 byte-order mark, the NUL pattern of UTF-16, and last the
 * share of NUL bytes. The first that matches settles the kind, and if none does it stays Text. The
 * order matters, since UTF-16 text is full of NULs and would otherwise count as binary.
 */
#include "csv/text_start.hpp"

#include <algorithm>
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

// UTF-16 text of Latin letters, digits and signs has a NUL in every other byte: the high byte of
// each code unit. The other half is almost free of NULs (only U+xx00 characters give one).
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

}  // namespace

TextStart inspect_text_start(ByteSource& source) {
    std::string buffer(TEXT_START_BYTES, '\0');
    // Cut to what was read; the zero padding would otherwise be counted as NUL bytes.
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
    // Safe to test only after the signatures: the little-endian UTF-32 mark also begins with FF
    // FE.
    if (starts_with(bytes, "\xFF\xFE") || starts_with(bytes, "\xFE\xFF")) {
        start.kind = bytes[0] == '\xFF' ? TextStart::Kind::Utf16Le : TextStart::Kind::Utf16Be;
        start.byte_order_mark = true;
        return start;
    }
    if (start.nul_bytes == 0)
        return start;
    if (const auto utf16 = utf16_by_nul_pattern(bytes)) {
        start.kind = *utf16;
        return start;
    }
    // In a full 8192-byte look, 409 NULs (8180) still pass as text and 410 (8200) do not. Below
    // 512 bytes the limit is fixed: 25 pass, 26 do not.
    if (start.nul_bytes * NUL_SHARE_DIVISOR > std::max(bytes.size(), NUL_SHARE_MIN_BYTES))
        start.kind = TextStart::Kind::Binary;
    return start;
}

}  // namespace csv
