#include "xlsx/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace xlsx::detail {

std::size_t decode_utf8(std::string_view text, std::size_t pos, char32_t& code_point) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        code_point = lead;
        return 1;
    }
    std::size_t length;
    char32_t value;
    char32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (pos + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    code_point = value;
    return length;
}

bool is_valid_utf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        uint64_t word;
        if (pos + 8 <= text.size() &&
            (std::memcpy(&word, text.data() + pos, 8), (word & 0x8080808080808080ull) == 0)) {
            pos += 8;  // eight ASCII bytes
            continue;
        }
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        char32_t code_point;
        const std::size_t length = decode_utf8(text, pos, code_point);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

Utf16Measure measure_utf16(std::string_view text, std::size_t limit) {
    Utf16Measure result;
    std::size_t pos = 0;
    bool cut_found = false;
    while (pos < text.size()) {
        char32_t code_point;
        const std::size_t length = decode_utf8(text, pos, code_point);
        if (length == 0) {
            result.valid = false;
            return result;
        }
        const std::size_t units = code_point >= 0x10000 ? 2 : 1;
        if (!cut_found && result.units + units > limit) {
            result.cut_bytes = pos;
            cut_found = true;
        }
        result.units += units;
        pos += length;
    }
    if (!cut_found)
        result.cut_bytes = text.size();
    return result;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {

char32_t fold_code_point(char32_t c) {
    if (c >= 'A' && c <= 'Z')
        return c + 0x20;
    if (c < 0xC0)
        return c;
    if (c <= 0xDE && c != 0xD7)
        return c + 0x20;  // Latin-1 capitals, not the multiplication sign
    if (c >= 0x100 && c <= 0x137 && c % 2 == 0)
        return c + 1;
    if (c >= 0x139 && c <= 0x148 && c % 2 == 1)
        return c + 1;
    if (c >= 0x14A && c <= 0x177 && c % 2 == 0)
        return c + 1;
    if (c == 0x178)
        return 0xFF;
    if (c >= 0x179 && c <= 0x17E && c % 2 == 1)
        return c + 1;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 0x20;  // Greek capitals
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;  // Cyrillic capitals
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

}  // namespace

std::string fold_case(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t code_point;
        std::size_t length = decode_utf8(text, pos, code_point);
        if (length == 0) {  // not reached for valid input; keep the byte as it is
            folded += text[pos];
            ++pos;
            continue;
        }
        append_utf8(folded, fold_code_point(code_point));
        pos += length;
    }
    return folded;
}

}  // namespace xlsx::detail
