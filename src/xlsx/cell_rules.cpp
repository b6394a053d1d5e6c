#include "xlsx/cell_rules.hpp"

#include "xlsx/utf8.hpp"

namespace xlsx {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Excel keeps 15 significant digits and cannot hold magnitudes below about 1e-308, so anything
// longer or smaller would not read back as the file's text.
constexpr int MAX_SIGNIFICANT_DIGITS = 15;
constexpr long MAX_DECIMAL_EXPONENT = 307;

}  // namespace

bool is_exact_number(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    const bool negative = i < n && text[i] == '-';
    if (negative)
        ++i;
    const std::size_t integer_start = i;
    while (i < n && is_digit(text[i]))
        ++i;
    const std::size_t integer_end = i;
    if (integer_end == integer_start)
        return false;
    if (text[integer_start] == '0' && integer_end - integer_start > 1)
        return false;

    std::size_t fraction_start = i;
    std::size_t fraction_end = i;
    if (i < n && text[i] == '.') {
        fraction_start = ++i;
        while (i < n && is_digit(text[i]))
            ++i;
        fraction_end = i;
        if (fraction_end == fraction_start)
            return false;
    }
    // No exponent form: "12E3" is far more often a part code than a number, and a spreadsheet
    // would show even a real one differently from the file.
    if (i != n)
        return false;

    // Significant digits run from the first non-zero digit to the last digit written. The
    // integer part has no leading zero unless it is "0", so it is either all significant or "0".
    const bool integer_is_zero = text[integer_start] == '0';
    std::size_t significant = 0;
    long leading_position = 0;  // decimal exponent of the first significant digit
    if (!integer_is_zero) {
        significant = (integer_end - integer_start) + (fraction_end - fraction_start);
    } else {
        std::size_t first = fraction_start;
        while (first < fraction_end && text[first] == '0')
            ++first;
        // A negative zero ("-0", "-0.00") would read back as a plain 0.
        if (first == fraction_end)
            return !negative;
        significant = fraction_end - first;
        leading_position = -static_cast<long>(first - fraction_start) - 1;
    }
    if (significant > static_cast<std::size_t>(MAX_SIGNIFICANT_DIGITS))
        return false;
    // A long run of zeros after the point can still go below what a spreadsheet holds.
    return leading_position >= -MAX_DECIMAL_EXPONENT;
}

bool is_refused_sheet_name_character(char32_t code_point) {
    switch (code_point) {
        case '[':
        case ']':
        case ':':
        case '*':
        case '?':
        case '/':
        case '\\':
        case 0x7F:
        case 0xFFFE:
        case 0xFFFF:
            return true;
        default:
            return code_point < 0x20;
    }
}

bool is_valid_sheet_name(std::string_view name) {
    if (name.empty() || name.front() == '\'' || name.back() == '\'')
        return false;
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < name.size()) {
        char32_t c;
        const std::size_t length = detail::decode_utf8(name, pos, c);
        if (length == 0)
            return false;
        if (is_refused_sheet_name_character(c))
            return false;
        units += c >= 0x10000 ? 2 : 1;
        pos += length;
    }
    if (units > 31)
        return false;
    return detail::fold_case(name) != "history";
}

}  // namespace xlsx
