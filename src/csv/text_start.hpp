// A look at the first bytes of a file before any encoding trial: a UTF-16 byte-order mark decides
// the encoding outright, and NUL bytes without one mean the file is no text at all (an image, an
// archive, UTF-32 or UTF-16 without its mark), which no trial should turn into a table.
// Pure function over its source; thread-safe as far as the source is.
#pragma once

#include <cstddef>
#include <cstdint>

#include "csv/byte_source.hpp"

namespace csv {

// How far the look goes: as much as the sniffing sample can span.
inline constexpr size_t TEXT_START_BYTES = 8 * 1024;

struct TextStart {
    enum class Kind {
        Text,     // no verdict: the encoding trials decide
        Utf16Le,  // FF FE
        Utf16Be,  // FE FF
        Binary,   // a NUL byte without a UTF-16 mark
    };
    Kind kind = Kind::Text;
    uint64_t nul_offset = 0;  // Binary: the first NUL byte
    bool utf32_mark = false;  // Binary: the file starts with a UTF-32 byte-order mark
};

// Reads up to TEXT_START_BYTES from the start of `source`. Throws ReadError when it cannot read.
TextStart inspect_text_start(ByteSource& source);

}  // namespace csv
