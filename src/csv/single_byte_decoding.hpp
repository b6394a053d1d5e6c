// Strict decoding of the single-byte code pages (Windows-1252, ISO-8859-1, Mac OS Roman) into
// UTF-8 through 256-entry tables. Pure functions over immutable tables; thread-safe.
#pragma once

#include <cstddef>

#include "csv/encoding.hpp"

namespace csv {

struct SingleByteDecode {
    size_t consumed;  // input bytes decoded
    size_t written;   // UTF-8 bytes written
    bool invalid;     // true: the byte at `consumed` is undefined in the code page
};

// Whether the encoding is decoded here (cp1252, latin1, mac_roman).
bool is_single_byte(Encoding encoding);

// Decodes `size` bytes of `input` into `output`, which must have room for 3 * size + 8 bytes.
// Stops at the first undefined byte.
SingleByteDecode decode_single_byte(Encoding encoding, const char* input, size_t size,
                                    char* output);

// The code point of `byte`, or -1 when the code page leaves it undefined (tests, sniff sample).
long single_byte_code_point(Encoding encoding, unsigned char byte);

}  // namespace csv
