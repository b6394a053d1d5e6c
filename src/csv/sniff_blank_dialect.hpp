// Sniffing the ", " dialect: whether the start of the text (the sniffing sample's first 2048
// characters) shows a blank after every delimiter outside quotes, strictly every one, and at least
// one. In that dialect the blank belongs to the delimiter (it is not part of the value) and a quote
// right after it opens a quoted field, which the scan already honours, so that delimiters inside
// such fields do not count. Pure function; thread-safe.
#pragma once

#include <cstddef>
#include <string_view>

#include "csv/sample.hpp"

namespace csv {

// `text` is UTF-8 from the start of the file (a longer text is looked at only up to
// max_characters characters, a CR LF counting as one); it is read in place, not copied.
bool blank_follows_every_delimiter(std::string_view text, char delimiter,
                                   size_t max_characters = SAMPLE_CHARACTERS);

}  // namespace csv
