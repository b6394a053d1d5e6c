// A look at the first bytes of a file before any encoding trial. A UTF-16 byte-order mark, or
// failing that the structure of UTF-16 text in any script (line ends and delimiters as units of
// their own, almost every unit a valid character), decides the encoding outright. A file is judged
// no text only when that is evident: a known signature of a binary format at its start, or NUL
// bytes in more than a small share of the bytes looked at. A single NUL byte in text (database
// exports pad fields with them) is no verdict: the reader drops it. Pure function over its source;
// thread-safe as far as the source is.
#pragma once

#include <cstddef>
#include <cstdint>

#include "csv/byte_source.hpp"

namespace csv {

// How far the look goes: as much as the sniffing sample can span.
inline constexpr size_t TEXT_START_BYTES = 8 * 1024;
// More NUL bytes than one in this many of the bytes looked at make a file binary; a short file is
// counted as if it had NUL_SHARE_MIN_BYTES, so that a stray NUL in a few lines of text is none.
inline constexpr size_t NUL_SHARE_DIVISOR = 20;
inline constexpr size_t NUL_SHARE_MIN_BYTES = 512;

// Formats told by the bytes they start with.
enum class Signature {
    None,
    Png,
    Jpeg,
    Gif,
    Pdf,
    Zip,  // also every .xlsx workbook
    Gzip,
    Executable,   // Windows (MZ with a binary header), ELF, Mach-O
    OleCompound,  // the old Excel format (.xls), and other old Office files
    Utf32,        // a UTF-32 byte-order mark
};

struct TextStart {
    enum class Kind {
        Text,      // no verdict: the encoding trials decide
        Utf16Le,   // FF FE, or the structure of little-endian UTF-16
        Utf16Be,   // FE FF, or the structure of big-endian UTF-16
        Binary,    // a signature (see `signature`) or too many NUL bytes
        Workbook,  // a ZIP package or the old compound format: an Excel workbook renamed
    };
    Kind kind = Kind::Text;
    Signature signature = Signature::None;
    bool byte_order_mark = false;  // Utf16Le / Utf16Be: decided by the mark, not by the pattern
    size_t bytes_looked_at = 0;
    size_t nul_bytes = 0;  // among them
};

// Reads up to TEXT_START_BYTES from the start of `source`. Throws ReadError when it cannot read.
TextStart inspect_text_start(ByteSource& source);

}  // namespace csv
