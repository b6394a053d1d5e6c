// Escaping of text for the XML parts of a workbook, following both XML 1.0 and the OOXML
// `_xHHHH_` convention:
// - characters XML 1.0 cannot carry (controls other than tab/LF, U+FFFE, U+FFFF) become _xHHHH_;
// - a carriage return becomes _x000D_, because XML readers turn a literal CR LF into LF;
// - a literal "_x" + hex digits + "_" in the data ("_x0041_", and also "_x2_" or "_xa_", which
//   lenient readers decode too) gets its underscore written as _x005F_ so it reads back as the
//   same text instead of being decoded;
// - attribute values also escape '"' and carry tab and LF as _xHHHH_ (attribute normalisation
//   would turn them into blanks).
//
// The writers work on raw buffers: the caller provides at least escaped_bound(text.size())
// bytes. Pure functions without state: safe to call from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace xlsx::detail {

constexpr std::size_t escaped_bound(std::size_t input_bytes) {
    return input_bytes * 7 + 16;
}

// Return false when `text` is not valid UTF-8; `out` then holds an unspecified partial result.
bool write_escaped_text(char*& out, std::string_view text);
// The same, also telling whether the text holds a line break (LF), found in the same pass.
bool write_escaped_text(char*& out, std::string_view text, bool& holds_line_break);
bool write_escaped_attribute(char*& out, std::string_view text);

// String conveniences for the small parts; they throw nothing and assume valid UTF-8 (an
// invalid sequence is dropped).
void append_escaped_text(std::string& out, std::string_view text);
void append_escaped_attribute(std::string& out, std::string_view text);

// True when a <t> element must say xml:space="preserve" so readers keep its outer blanks.
bool needs_space_preserve(std::string_view text);

// "A", "Z", "AA", ... "XFD" for zero-based columns.
char* write_column_letters(char* out, uint32_t column);
std::string column_letters(uint32_t column);
char* write_decimal(char* out, uint64_t value);
// "A1" style reference of a zero-based cell, and "A1:C11" of a range.
std::string cell_reference(uint32_t row, uint32_t column);
std::string range_reference(uint32_t first_row, uint32_t first_col, uint32_t last_row,
                            uint32_t last_col);

}  // namespace xlsx::detail
