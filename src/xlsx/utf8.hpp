// UTF-8 helpers of the writer: validation, Excel's character count (UTF-16 units) and a simple
// case folding for Excel's case-insensitive name comparisons.
//
// Pure functions without state: safe to call from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace xlsx::detail {

// Decodes one code point at text[pos]; returns its byte length, or 0 for an invalid, overlong,
// surrogate or truncated sequence. `code_point` receives the value.
std::size_t decode_utf8(std::string_view text, std::size_t pos, char32_t& code_point);

bool is_valid_utf8(std::string_view text);

struct Utf16Measure {
    bool valid = true;          // the whole text is valid UTF-8
    std::size_t units = 0;      // total UTF-16 units of the text
    std::size_t cut_bytes = 0;  // byte length of the longest prefix of at most `limit` units
};
// Measures `text` and finds where to cut it so it holds at most `limit` UTF-16 units without
// splitting a character.
Utf16Measure measure_utf16(std::string_view text, std::size_t limit);

// Lower-case form used to compare names the way Excel does (ASCII, Latin-1, Latin Extended-A,
// Greek and Cyrillic letters); other characters are kept. Input must be valid UTF-8.
std::string fold_case(std::string_view text);

void append_utf8(std::string& out, char32_t code_point);

}  // namespace xlsx::detail
