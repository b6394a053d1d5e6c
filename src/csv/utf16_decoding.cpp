#include "csv/utf16_decoding.hpp"

#include <cstdint>

namespace csv {

namespace {

char* put_utf8(char* out, uint32_t c) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace

Utf16Decode decode_utf16(bool big_endian, const char* input, size_t size, char* output,
                         bool at_end) {
    const auto* in = reinterpret_cast<const unsigned char*>(input);
    const auto unit_at = [&](size_t i) -> uint32_t {
        return big_endian ? (in[i] << 8) | in[i + 1] : in[i] | (in[i + 1] << 8);
    };
    Utf16Decode result;
    char* out = output;
    size_t i = 0;
    while (i + 1 < size) {
        const uint32_t unit = unit_at(i);
        if (unit < 0xD800 || unit > 0xDFFF) {
            out = put_utf8(out, unit);
            i += 2;
            continue;
        }
        if (unit < 0xDC00 && i + 3 < size) {
            const uint32_t low = unit_at(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out = put_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 4;
                continue;
            }
        } else if (unit < 0xDC00 && !at_end) {
            break;  // its low surrogate may come with the next piece
        }
        // A broken unit: a low surrogate alone, or a high one without its low one.
        if (result.replaced++ == 0)
            result.first_replaced = i;
        out = put_utf8(out, 0xFFFD);
        i += 2;
    }
    if (at_end && i + 1 == size) {
        if (result.replaced++ == 0)
            result.first_replaced = i;
        out = put_utf8(out, 0xFFFD);
        ++i;
    }
    result.consumed = i;
    result.written = static_cast<size_t>(out - output);
    return result;
}

}  // namespace csv
