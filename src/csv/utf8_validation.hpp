// Strict UTF-8 validation in place: well-formed sequences only (no overlong forms, no surrogates
// U+D800..U+DFFF, nothing past U+10FFFF). Pure function; thread-safe.
#pragma once

#include <cstddef>

namespace csv {

struct Utf8Scan {
    size_t valid_length;      // bytes from the start that form complete, valid sequences
    bool invalid;             // true: the bytes at valid_length are not valid UTF-8
    bool multi_byte = false;  // a valid sequence of two or more bytes lies before valid_length
};

// When more data may follow (at_end == false), a sequence cut off by the end of the data is not an
// error: valid_length stops before it and the caller carries those bytes over.
Utf8Scan scan_utf8(const char* data, size_t size, bool at_end);

// Whether `data` holds at least one valid UTF-8 sequence of two or more bytes, skipping invalid
// bytes on the way.
bool holds_utf8_multi_byte(const char* data, size_t size);

}  // namespace csv
