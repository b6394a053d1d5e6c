#include "csv/utf8_validation.hpp"

#include <cstdint>

#include "csv/word_scan.hpp"

namespace csv {

Utf8Scan scan_utf8(const char* text, size_t size, bool at_end) {
    const auto* data = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    bool multi_byte = false;
    while (i < size) {
        // Exported tables are mostly ASCII: check eight bytes at a time and jump straight to the
        // first byte with its high bit set.
        while (i + 8 <= size) {
            const uint64_t high = word_scan::load(text + i) & word_scan::HIGH_BITS;
            if (high != 0) {
                i += word_scan::first_marked(high);
                break;
            }
            i += 8;
        }
        if (i >= size)
            break;
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Well-formed byte sequences: the allowed range of the second byte depends on the lead.
        size_t continuation;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuation = 1;
        } else if (lead == 0xE0) {
            continuation = 2;
            low = 0xA0;  // overlong below U+0800
        } else if (lead == 0xED) {
            continuation = 2;
            high = 0x9F;  // surrogates
        } else if (lead >= 0xE1 && lead <= 0xEF) {
            continuation = 2;
        } else if (lead == 0xF0) {
            continuation = 3;
            low = 0x90;  // overlong below U+10000
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            continuation = 3;
        } else if (lead == 0xF4) {
            continuation = 3;
            high = 0x8F;  // past U+10FFFF
        } else {
            return {i, true, multi_byte};
        }
        for (size_t k = 1; k <= continuation; ++k) {
            if (i + k >= size)
                return {i, at_end, multi_byte};
            const unsigned char byte = data[i + k];
            const unsigned char lo = k == 1 ? low : 0x80;
            const unsigned char hi = k == 1 ? high : 0xBF;
            if (byte < lo || byte > hi)
                return {i, true, multi_byte};
        }
        i += continuation + 1;
        multi_byte = true;
    }
    return {size, false, multi_byte};
}

bool holds_utf8_multi_byte(const char* data, size_t size) {
    size_t i = 0;
    while (i < size) {
        const Utf8Scan scan = scan_utf8(data + i, size - i, true);
        if (scan.multi_byte)
            return true;
        if (!scan.invalid)
            return false;
        i += scan.valid_length + 1;
    }
    return false;
}

}  // namespace csv
