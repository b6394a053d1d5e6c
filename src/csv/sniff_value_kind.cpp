#include "csv/sniff_value_kind.hpp"

#include <cstddef>

namespace csv {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trimmed(std::string_view value) {
    const size_t begin = value.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return {};
    return value.substr(begin, value.find_last_not_of(" \t") - begin + 1);
}

// Digits from `at`; returns how many.
size_t digits_at(std::string_view text, size_t& at) {
    const size_t begin = at;
    while (at < text.size() && is_digit(text[at]))
        ++at;
    return at - begin;
}

bool is_time(std::string_view text) {
    size_t at = 0;
    const size_t hours = digits_at(text, at);
    if (hours == 0 || hours > 2 || at >= text.size() || text[at] != ':')
        return false;
    ++at;
    if (digits_at(text, at) != 2)
        return false;
    if (at < text.size() && text[at] == ':') {
        ++at;
        if (digits_at(text, at) != 2)
            return false;
    }
    return at == text.size() || text[at] == '.' || text[at] == 'Z' || text[at] == '+';
}

bool is_date(std::string_view text) {
    size_t at = 0;
    const size_t first = digits_at(text, at);
    if (first == 0 || first > 4 || at >= text.size())
        return false;
    const char mark = text[at];
    if (mark != '.' && mark != '/' && mark != '-')
        return false;
    ++at;
    const size_t second = digits_at(text, at);
    if (second == 0 || second > 2 || at >= text.size() || text[at] != mark)
        return false;
    ++at;
    const size_t third = digits_at(text, at);
    if (third == 0 || third > 4 || (first > 2) == (third > 2))
        return false;  // exactly one of the outer groups is the year
    if (at == text.size())
        return true;
    if (text[at] != ' ' && text[at] != 'T')
        return false;
    return is_time(text.substr(at + 1));
}

bool is_number(std::string_view text) {
    size_t at = 0;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    bool digit_seen = false;
    bool mark_before = true;  // no group or decimal mark at the start or twice in a row
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (is_digit(c)) {
            digit_seen = true;
            mark_before = false;
        } else if (c == '.' || c == ',' || c == '\'') {
            if (mark_before)
                return false;
            mark_before = true;
        } else {
            break;
        }
    }
    if (!digit_seen || mark_before)
        return false;
    std::string_view rest = trimmed(text.substr(at));
    if (rest == "-" || rest == "%" || rest == "\xE2\x82\xAC" || rest == "EUR" || rest == "$")
        rest = {};
    return rest.empty();
}

}  // namespace

SniffedKind sniffed_kind(std::string_view value) {
    const std::string_view text = trimmed(value);
    if (text.empty())
        return SniffedKind::Empty;
    if (is_date(text))
        return SniffedKind::Date;
    if (!is_number(text))
        return SniffedKind::Text;
    const bool four_digits = text.size() == 4 && is_digit(text[0]) && is_digit(text[1]) &&
                             is_digit(text[2]) && is_digit(text[3]);
    if (four_digits && ((text[0] == '1' && text[1] >= '8') || (text[0] == '2' && text[1] <= '1')))
        return SniffedKind::Year;
    return SniffedKind::Number;
}

}  // namespace csv
