// The text encodings the reader decodes, by the names the program uses for them.
// Pure functions; thread-safe.
#pragma once

#include <optional>
#include <string_view>

namespace csv {

enum class Encoding {
    Utf8Sig,   // "utf-8-sig": UTF-8, a leading byte-order mark skipped
    Utf8,      // "utf-8": UTF-8, a byte-order mark is text (U+FEFF)
    Cp1252,    // "cp1252": Windows-1252, 0x81 0x8D 0x8F 0x90 0x9D undefined
    Latin1,    // "latin1": ISO-8859-1, every byte decodes
    MacRoman,  // "mac_roman": Mac OS Roman, Apple's current mapping (0xDB is the euro sign)
    // Chosen only by the byte-order mark at the start of a file (see csv/text_start.hpp); the mark
    // is skipped, unpaired surrogates do not decode.
    Utf16Le,  // "utf-16-le"
    Utf16Be,  // "utf-16-be"
};

// Exact names only ("utf-8-sig", "utf-8", "cp1252", "latin1", "mac_roman", "utf-16-le",
// "utf-16-be").
std::optional<Encoding> encoding_from_name(std::string_view name);
std::string_view encoding_name(Encoding encoding);

}  // namespace csv
