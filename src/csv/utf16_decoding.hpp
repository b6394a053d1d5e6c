// Decoding of UTF-16 (either byte order) into UTF-8, in pieces that may split a code unit or a
// surrogate pair anywhere. A broken unit (an unpaired surrogate, an odd byte at the end) becomes
// U+FFFD, counted, so that one damaged character costs no more than itself. Pure function;
// thread-safe.
#pragma once

#include <cstddef>

namespace csv {

struct Utf16Decode {
    size_t consumed = 0;        // input bytes decoded
    size_t written = 0;         // UTF-8 bytes written
    size_t replaced = 0;        // broken units written as U+FFFD
    size_t first_replaced = 0;  // input offset of the first of them
};

// Decodes `size` bytes of `input` into `output`, which must have room for 2 * size + 8 bytes.
// When more input may follow (at_end == false), an odd last byte or a high surrogate at the end
// may still be completed: `consumed` stops before it and the caller carries those bytes over. At
// the end they are broken.
Utf16Decode decode_utf16(bool big_endian, const char* input, size_t size, char* output,
                         bool at_end);

}  // namespace csv
