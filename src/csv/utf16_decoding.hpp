// Strict decoding of UTF-16 (either byte order) into UTF-8, in pieces that may split a code unit
// or a surrogate pair anywhere. Pure function; thread-safe.
#pragma once

#include <cstddef>

namespace csv {

struct Utf16Decode {
    size_t consumed;  // input bytes decoded
    size_t written;   // UTF-8 bytes written
    bool invalid;     // true: the code unit at `consumed` is an unpaired surrogate
};

// Decodes `size` bytes of `input` into `output`, which must have room for 2 * size + 8 bytes.
// When more input may follow (at_end == false), an odd last byte or a high surrogate without its
// partner is not an error: `consumed` stops before it and the caller carries those bytes over. At
// the end they are invalid.
Utf16Decode decode_utf16(bool big_endian, const char* input, size_t size, char* output,
                         bool at_end);

}  // namespace csv
