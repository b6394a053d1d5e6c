#include "xlsx/xml_escape.hpp"

#include <array>
#include <charconv>
#include <cstring>

#include "xlsx/utf8.hpp"

namespace xlsx::detail {

namespace {

// 0: copied as it is; 1: needs a look (markup, underscore, control, non-ASCII; LF, which text
// keeps, to tell that the text holds a line break).
constexpr std::array<uint8_t, 256> make_class_table(bool attribute) {
    std::array<uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const bool control = c < 0x20 && (attribute || c != '\t');
        const bool markup = c == '<' || c == '>' || c == '&' || (attribute && c == '"');
        table[c] = (control || markup || c == '_' || c >= 0x80) ? 1 : 0;
    }
    return table;
}
constexpr auto TEXT_CLASS = make_class_table(false);
constexpr auto ATTRIBUTE_CLASS = make_class_table(true);

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "_x", one or more hex digits, "_": Excel decodes only four digits, but lenient readers decode
// any number of them ("_x2_", "_xa_"), so every such run gets its underscore escaped to read back
// as written everywhere. The closing underscore may also be the first one of an escape written for
// the next character (a control character, U+FFFE, U+FFFF: "_x7" + U+0017 would be written
// "_x7_x0017_"); escaping an underscore more often than needed is harmless.
bool looks_like_escape(const char* underscore, const char* end) {
    if (end - underscore < 3 || (underscore[1] != 'x' && underscore[1] != 'X'))
        return false;
    const char* p = underscore + 2;
    while (p < end && is_hex(*p))
        ++p;
    if (p == underscore + 2 || p == end)
        return false;
    const auto next = static_cast<unsigned char>(*p);
    return next == '_' || next < 0x20 || next == 0xEF;
}

char* write_literal(char* out, const char* literal, std::size_t length) {
    std::memcpy(out, literal, length);
    return out + length;
}

char* write_code_unit_escape(char* out, unsigned value) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    *out++ = '_';
    *out++ = 'x';
    for (int shift = 12; shift >= 0; shift -= 4)
        *out++ = HEX[(value >> shift) & 0xF];
    *out++ = '_';
    return out;
}

template <bool ATTRIBUTE>
bool write_escaped(char*& out, std::string_view text, bool& holds_line_break) {
    const auto& table = ATTRIBUTE ? ATTRIBUTE_CLASS : TEXT_CLASS;
    const char* p = text.data();
    const char* const end = p + text.size();
    char* o = out;
    while (p < end) {
        const char* run = p;
        while (p < end && table[static_cast<unsigned char>(*p)] == 0)
            ++p;
        std::memcpy(o, run, static_cast<std::size_t>(p - run));
        o += p - run;
        if (p == end)
            break;
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 0x80) {
            // Two-byte sequences (umlauts and most Latin letters) are the common case.
            if (c >= 0xC2 && c <= 0xDF && p + 1 < end &&
                (static_cast<unsigned char>(p[1]) & 0xC0) == 0x80) {
                *o++ = p[0];
                *o++ = p[1];
                p += 2;
                continue;
            }
            char32_t code_point;
            const std::size_t length =
                decode_utf8(std::string_view(p, static_cast<std::size_t>(end - p)), 0, code_point);
            if (length == 0) {
                out = o;
                return false;
            }
            if (code_point == 0xFFFE || code_point == 0xFFFF) {
                o = write_code_unit_escape(o, static_cast<unsigned>(code_point));
            } else {
                std::memcpy(o, p, length);
                o += length;
            }
            p += length;
            continue;
        }
        switch (c) {
            case '<':
                o = write_literal(o, "&lt;", 4);
                break;
            case '>':
                o = write_literal(o, "&gt;", 4);
                break;
            case '&':
                o = write_literal(o, "&amp;", 5);
                break;
            case '"':
                o = write_literal(o, "&quot;", 6);
                break;
            case '\n':
                if (ATTRIBUTE) {
                    o = write_code_unit_escape(o, c);
                } else {
                    *o++ = '\n';
                    holds_line_break = true;
                }
                break;
            case '_':
                if (looks_like_escape(p, end)) {
                    o = write_code_unit_escape(o, '_');
                } else {
                    *o++ = '_';
                }
                break;
            default:
                o = write_code_unit_escape(o, c);
                break;
        }
        ++p;
    }
    out = o;
    return true;
}

template <bool ATTRIBUTE>
void append_escaped(std::string& out, std::string_view text) {
    const std::size_t old_size = out.size();
    out.resize(old_size + escaped_bound(text.size()));
    char* begin = out.data() + old_size;
    char* o = begin;
    bool line_break = false;
    if (!write_escaped<ATTRIBUTE>(o, text, line_break)) {
        // Keep what was valid and skip the bad sequence; callers validate beforehand.
        std::string valid;
        std::size_t pos = 0;
        while (pos < text.size()) {
            char32_t code_point;
            const std::size_t length = decode_utf8(text, pos, code_point);
            if (length == 0) {
                ++pos;
                continue;
            }
            valid.append(text.substr(pos, length));
            pos += length;
        }
        o = begin;
        write_escaped<ATTRIBUTE>(o, valid, line_break);
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
}

}  // namespace

bool write_escaped_text(char*& out, std::string_view text) {
    bool line_break = false;
    return write_escaped<false>(out, text, line_break);
}

bool write_escaped_text(char*& out, std::string_view text, bool& holds_line_break) {
    return write_escaped<false>(out, text, holds_line_break);
}

bool write_escaped_attribute(char*& out, std::string_view text) {
    bool line_break = false;
    return write_escaped<true>(out, text, line_break);
}

void append_escaped_text(std::string& out, std::string_view text) {
    append_escaped<false>(out, text);
}

void append_escaped_attribute(std::string& out, std::string_view text) {
    append_escaped<true>(out, text);
}

bool needs_space_preserve(std::string_view text) {
    const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    return !text.empty() && (is_space(text.front()) || is_space(text.back()));
}

char* write_column_letters(char* out, uint32_t column) {
    char letters[4];
    int count = 0;
    uint32_t value = column + 1;
    while (value > 0) {
        const uint32_t remainder = (value - 1) % 26;
        letters[count++] = static_cast<char>('A' + remainder);
        value = (value - 1) / 26;
    }
    while (count > 0)
        *out++ = letters[--count];
    return out;
}

std::string column_letters(uint32_t column) {
    char buffer[8];
    char* end = write_column_letters(buffer, column);
    return std::string(buffer, end);
}

char* write_decimal(char* out, uint64_t value) {
    // Two digits a step: every shared-string reference goes through here.
    return std::to_chars(out, out + 20, value).ptr;
}

std::string cell_reference(uint32_t row, uint32_t column) {
    char buffer[32];
    char* end = write_column_letters(buffer, column);
    end = write_decimal(end, static_cast<uint64_t>(row) + 1);
    return std::string(buffer, end);
}

std::string range_reference(uint32_t first_row, uint32_t first_col, uint32_t last_row,
                            uint32_t last_col) {
    return cell_reference(first_row, first_col) + ":" + cell_reference(last_row, last_col);
}

}  // namespace xlsx::detail
