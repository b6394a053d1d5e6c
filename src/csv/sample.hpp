// The sniffing sample: the first characters (not bytes) of a file, decoded strictly, with CR LF
// and lone CR read as LF. Pure functions over their arguments; thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "csv/byte_source.hpp"
#include "csv/encoding.hpp"

namespace csv {

inline constexpr size_t SAMPLE_CHARACTERS = 2048;

struct Sample {
    std::string text;        // UTF-8
    bool truncated = false;  // more text follows: the last record may be cut off
};

// Reads the sample from the start of `source`. Throws ReadError when the bytes the sample needs
// do not decode in `encoding`; bytes beyond the sample are not looked at.
Sample read_sample(ByteSource& source, Encoding encoding,
                   size_t max_characters = SAMPLE_CHARACTERS);

// The sample of text that is already UTF-8 (tests and the sniffer corpus).
Sample sample_from_text(std::string_view text, size_t max_characters = SAMPLE_CHARACTERS);

}  // namespace csv
