#include "xlsx/value_reading.hpp"

#include <algorithm>
#include <array>

#include "xlsx/cell_rules.hpp"
#include "xlsx/value_looks.hpp"

namespace xlsx {

using namespace value_looks;

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_separator(char c) {
    return c == '.' || c == ',';
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_blank(text[begin]))
        ++begin;
    while (end > begin && is_blank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// The value without the blanks and tabs around it; most values have none.
inline std::string_view without_blanks(std::string_view text) {
    if (text.empty() || (!is_blank(text.front()) && !is_blank(text.back())))
        return text;
    return trimmed(text);
}

// ---- Numbers ---------------------------------------------------------------------------------

// The first bytes of the currencies.
constexpr std::array<bool, 256> CURRENCY_STARTS = [] {
    std::array<bool, 256> starts{};
    for (uint32_t i = 1; i < CURRENCIES.size(); ++i)
        starts[static_cast<unsigned char>(CURRENCIES[i][0])] = true;
    return starts;
}();

// The currency written at `pos`, by index (0: none), with its length.
uint32_t currency_at(std::string_view text, std::size_t pos, std::size_t& length) {
    // Most texts are words: their first byte alone tells that no currency starts there.
    if (pos >= text.size() || !CURRENCY_STARTS[static_cast<unsigned char>(text[pos])])
        return 0;
    for (uint32_t i = 1; i < CURRENCIES.size(); ++i) {
        if (text.substr(pos, CURRENCIES[i].size()) == CURRENCIES[i]) {
            length = CURRENCIES[i].size();
            return i;
        }
    }
    return 0;
}

// A number's decoration around its digits and separators (the core).
struct NumberShape {
    NumberLook look;
    std::string_view core;
};

bool parse_shape(std::string_view text, NumberShape& shape) {
    NumberLook& look = shape.look;
    const std::size_t n = text.size();
    std::size_t i = 0;
    std::size_t length = 0;
    if (i < n && text[i] == '-') {
        look.minus = Minus::Leading;
        ++i;
    }
    if (i < n && !is_digit(text[i]) && !is_separator(text[i])) {
        look.currency = currency_at(text, i, length);
        if (look.currency == 0)
            return false;
        i += length;
        if (i < n && text[i] == ' ') {
            look.prefix_blank = true;
            ++i;
        }
        if (look.minus == Minus::None && i < n && text[i] == '-') {
            look.minus = Minus::AfterCurrency;
            ++i;
        }
    }
    const std::size_t core_start = i;
    while (i < n && (is_digit(text[i]) || text[i] == '.' || text[i] == ',')) {
        ++i;
    }
    if (i == core_start)
        return false;
    shape.core = text.substr(core_start, i - core_start);
    if (i < n && text[i] == '-' && look.minus == Minus::None) {
        look.minus = Minus::Trailing;
        ++i;
    }
    if (i == n)
        return true;
    const bool blank = text[i] == ' ';
    const std::size_t at = i + (blank ? 1 : 0);
    if (look.currency != 0)
        return false;
    if (at < n && text[at] == '%') {
        look.percent = true;
        look.suffix_blank = blank;
        return at + 1 == n;
    }
    look.currency = currency_at(text, at, length);
    look.currency_after = true;
    look.suffix_blank = blank;
    return look.currency != 0 && at + length == n;
}

// A core read with `mark` as the decimal mark and the other separator grouping thousands.
struct CoreReading {
    bool valid = false;
    bool uses_mark = false;
    bool grouped = false;
    bool no_integer = false;    // ".5": the fraction alone
    std::string_view integer;   // with its group separators
    std::string_view fraction;  // digits after the mark
};

CoreReading read_core(std::string_view core, char mark) {
    const char group = mark == '.' ? ',' : '.';
    CoreReading reading;
    const std::size_t mark_at = core.find(mark);
    reading.integer = core.substr(0, mark_at);
    if (mark_at != std::string_view::npos) {
        reading.uses_mark = true;
        reading.fraction = core.substr(mark_at + 1);
        if (reading.fraction.empty())
            return reading;
        for (char c : reading.fraction) {
            if (!is_digit(c))
                return reading;
        }
    }
    const std::string_view integer = reading.integer;
    if (integer.empty()) {
        reading.no_integer = reading.valid = reading.uses_mark;
        return reading;
    }
    if (integer[0] == '0' && integer.size() > 1)
        return reading;
    reading.grouped = integer.find(group) != std::string_view::npos;
    // Without separators the integer part may have any length; with them, the first group has
    // one to three digits and every later group exactly three.
    std::size_t group_start = 0;
    for (std::size_t i = 0; i <= integer.size(); ++i) {
        if (i < integer.size() && is_digit(integer[i]))
            continue;
        if (i < integer.size() && integer[i] != group)
            return reading;
        const std::size_t width = i - group_start;
        const bool first = group_start == 0;
        if (reading.grouped && (first ? (width < 1 || width > 3) : width != 3))
            return reading;
        group_start = i + 1;
    }
    reading.valid = true;
    return reading;
}

bool has_separator(std::string_view core) {
    return core.find_first_of(".,") != std::string_view::npos;
}

// Excel keeps 15 significant digits.
constexpr std::size_t MAX_DIGITS = 15;

// Whether a reading fits a number cell, and whether it must be rounded to do so: whole numbers
// and integer parts of more than 15 digits do not fit, longer fractions are rounded.
struct Fit {
    bool fits = false;
    bool rounds = false;
};

Fit fit_of(const CoreReading& reading) {
    std::size_t integer_digits = 0;
    for (char c : reading.integer)
        integer_digits += is_digit(c) ? 1 : 0;
    const std::string_view fraction = reading.fraction;
    const bool integer_zero = integer_digits == 0 || reading.integer == "0";
    std::size_t significant = integer_digits + fraction.size();
    if (integer_zero) {
        std::size_t zeros = 0;
        while (zeros < fraction.size() && fraction[zeros] == '0')
            ++zeros;
        significant = fraction.size() - zeros;
    }
    if (significant <= MAX_DIGITS)
        return {fraction.size() <= static_cast<std::size_t>(MAX_DECIMALS), false};
    if (fraction.empty() || (!integer_zero && integer_digits > MAX_DIGITS))
        return {};
    // Rounding keeps a digit of the fraction at least: what would round into the integer part
    // (999999999999999.5) no cell holds.
    const std::size_t kept = fraction.size() - (significant - MAX_DIGITS);
    return {kept >= 1 && kept <= static_cast<std::size_t>(MAX_DECIMALS), true};
}

// A reading as a plain decimal, rounded to 15 significant digits where longer.
struct PlainDecimal {
    bool valid = false;
    bool rounded = false;
    bool negative_zero = false;
    uint32_t decimals = 0;  // digits after the mark as shown, in the file's units
};

// Writes the plain decimal of a reading into `out`; invalid when no number cell holds it.
PlainDecimal plain_decimal(const CoreReading& reading, bool negative, bool percent,
                           std::string& out) {
    PlainDecimal result;
    std::string& digits = out;
    digits.clear();
    for (char c : reading.integer) {
        if (is_digit(c))
            digits.push_back(c);
    }
    digits.append(reading.fraction);
    std::size_t decimals = reading.fraction.size();
    std::size_t first_significant = 0;
    while (first_significant < digits.size() && digits[first_significant] == '0')
        ++first_significant;
    const std::size_t significant = digits.size() - first_significant;
    if (significant > MAX_DIGITS) {
        const std::size_t cut = significant - MAX_DIGITS;
        if (cut >= decimals)
            return result;
        const bool up = digits[digits.size() - cut] >= '5';
        digits.resize(digits.size() - cut);
        decimals -= cut;
        if (up) {
            std::size_t i = digits.size();
            while (i > 0 && digits[i - 1] == '9')
                digits[--i] = '0';
            if (i == 0)
                digits.insert(0, 1, '1');
            else
                ++digits[i - 1];
            // 9.99...9 became 10.00...0, 0.0099...9 0.0100...0: a digit more in front, so a zero
            // of the fraction less.
            if (i == 0 || i - 1 < first_significant) {
                digits.pop_back();
                --decimals;
            }
        }
        result.rounded = true;
    }
    if (decimals > static_cast<std::size_t>(MAX_DECIMALS))
        return result;
    result.decimals = static_cast<uint32_t>(decimals);
    // The decimal point's place in `digits`; a percent moves it two places left.
    long point = static_cast<long>(digits.size() - decimals) - (percent ? 2 : 0);
    if (point <= 0) {
        digits.insert(0, static_cast<std::size_t>(1 - point), '0');
        point = 1;
    }
    if (static_cast<std::size_t>(point) < digits.size())
        digits.insert(static_cast<std::size_t>(point), 1, '.');
    // Leading zeros the shift left in front of the integer part.
    std::size_t zeros = 0;
    while (zeros + 1 < digits.size() && digits[zeros] == '0' && is_digit(digits[zeros + 1]))
        ++zeros;
    digits.erase(0, zeros);
    // A negative zero is stored as 0; its display format shows the minus.
    result.negative_zero = negative && digits.find_first_not_of("0.") == std::string::npos;
    if (negative && !result.negative_zero)
        digits.insert(0, 1, '-');
    result.valid = is_exact_number(digits);
    return result;
}

// Whether `text` is made only of what numbers and dates are written with (digits, separators,
// signs, currencies, percent signs, blanks), with a digit among them: a value a reader takes for
// a number.
bool looks_like_number(std::string_view text) {
    bool digit = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (is_digit(c)) {
            digit = true;
            ++i;
            continue;
        }
        switch (c) {
            case '.':
            case ',':
            case '+':
            case '-':
            case '%':
            case ' ':
            case '\t':
            case '/':
            case ':':
            case '\'':
                ++i;
                continue;
            default:
                break;
        }
        std::size_t length = 0;
        if (currency_at(text, i, length) == 0)
            return false;
        i += length;
    }
    return digit;
}

// ---- Dates -----------------------------------------------------------------------------------

// Reads 1..max_width digits at `pos`; the count read goes to `width`.
bool read_number(std::string_view text, std::size_t& pos, std::size_t max_width, int& value,
                 std::size_t& width) {
    value = 0;
    width = 0;
    while (pos < text.size() && width < max_width && is_digit(text[pos])) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++width;
    }
    return width > 0 && !(pos < text.size() && is_digit(text[pos]));
}

struct DateTimeParts {
    DateLook look;
    int first = 0, second = 0;  // dotted: day, month; slash: the two parts in file order
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second_of_minute = 0;
};

// hh:mm[:ss] from `pos` to the end.
bool parse_time(std::string_view text, std::size_t pos, DateTimeParts& parts) {
    std::size_t width = 0;
    if (!read_number(text, pos, 2, parts.hour, width))
        return false;
    parts.look.hour_two_digits = width == 2;
    if (pos >= text.size() || text[pos] != ':')
        return false;
    ++pos;
    if (!read_number(text, pos, 2, parts.minute, width) || width != 2)
        return false;
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        if (!read_number(text, pos, 2, parts.second_of_minute, width) || width != 2)
            return false;
        parts.look.seconds = true;
    }
    return pos == text.size() && parts.hour <= 23 && parts.minute <= 59 &&
           parts.second_of_minute <= 59;
}

// An optional time behind a date at `pos`: nothing, or `separator` and a time.
bool parse_time_behind(std::string_view text, std::size_t pos, bool allow_t, DateTimeParts& parts) {
    if (pos == text.size())
        return true;
    if (text[pos] == ' ') {
        parts.look.time = TimeSeparator::Blank;
    } else if (allow_t && text[pos] == 'T') {
        parts.look.time = TimeSeparator::T;
    } else {
        return false;
    }
    return parse_time(text, pos + 1, parts);
}

// The shape of a date, a date-time or a time (digits and separators where they belong); the
// date's validity is checked apart (is_real_date), since a slash date's order is the column's.
bool parse_date_shape(std::string_view text, DateTimeParts& parts) {
    if (text.empty() || !is_digit(text[0]))
        return false;
    std::size_t pos = 0;
    int a = 0;
    std::size_t width_a = 0;
    if (!read_number(text, pos, 4, a, width_a) || pos >= text.size())
        return false;
    const char separator = text[pos];
    DateLook& look = parts.look;
    if (separator == ':') {
        look.form = DateForm::TimeOnly;
        return width_a <= 2 && parse_time(text, 0, parts);
    }
    if (separator == '-') {
        if (width_a != 4)
            return false;
        int month = 0, day = 0;
        std::size_t width = 0;
        ++pos;
        if (!read_number(text, pos, 2, month, width) || width != 2 || pos >= text.size() ||
            text[pos] != '-')
            return false;
        ++pos;
        if (!read_number(text, pos, 2, day, width) || width != 2)
            return false;
        look.form = DateForm::Iso;
        parts.year = a;
        parts.month = month;
        parts.day = day;
        return parse_time_behind(text, pos, true, parts);
    }
    if ((separator != '.' && separator != '/') || width_a > 2)
        return false;
    int b = 0, year = 0;
    std::size_t width_b = 0, width_year = 0;
    ++pos;
    if (!read_number(text, pos, 2, b, width_b) || pos >= text.size() || text[pos] != separator)
        return false;
    ++pos;
    if (!read_number(text, pos, 4, year, width_year))
        return false;
    if (separator == '.') {
        if (width_year != 4 && width_year != 2)
            return false;
        if (width_year == 2)
            year += year < 30 ? 2000 : 1900;
        look.form = DateForm::Dotted;
        look.four_digit_year = width_year == 4;
        parts.day = a;
        parts.month = b;
    } else {
        if (width_year != 4)
            return false;
        look.form = DateForm::Slash;
        look.four_digit_year = true;
    }
    parts.first = a;
    parts.second = b;
    parts.year = year;
    look.day_two_digits = width_a == 2;
    look.month_two_digits = width_b == 2;
    return parse_time_behind(text, pos, false, parts);
}

bool is_leap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool is_real_date(int year, int month, int day) {
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    return day <= DAYS[month - 1] + (month == 2 && is_leap(year) ? 1 : 0);
}

// Days since 1970-01-01 of a proleptic Gregorian date.
long days_from_civil(int y, int m, int d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Excel's serial day: 1 is 1900-01-01, and it counts a 29 February 1900 that never was.
double excel_serial(int year, int month, int day) {
    long serial = days_from_civil(year, month, day) - days_from_civil(1899, 12, 30);
    if (serial < 61)
        --serial;
    return static_cast<double>(serial);
}

double time_fraction(const DateTimeParts& parts) {
    return (parts.hour * 3600 + parts.minute * 60 + parts.second_of_minute) / 86400.0;
}

// The slash date's day and month in the given order; false when it is no real date so.
bool slash_date(DateTimeParts& parts, DayOrder order) {
    const bool day_first = order == DayOrder::DayFirst;
    parts.day = day_first ? parts.first : parts.second;
    parts.month = day_first ? parts.second : parts.first;
    if (!is_real_date(parts.year, parts.month, parts.day))
        return false;
    const bool first_two = parts.look.day_two_digits;
    const bool second_two = parts.look.month_two_digits;
    parts.look.form = day_first ? DateForm::SlashDayFirst : DateForm::SlashMonthFirst;
    parts.look.day_two_digits = day_first ? first_two : second_two;
    parts.look.month_two_digits = day_first ? second_two : first_two;
    return true;
}

bool read_date(const ColumnRule& rule, std::string_view text, CellValue& cell) {
    DateTimeParts parts;
    if (!parse_date_shape(text, parts))
        return false;
    if (parts.look.form == DateForm::TimeOnly) {
        cell.serial = time_fraction(parts);
    } else {
        if (parts.look.form == DateForm::Slash) {
            if (!rule.order || !slash_date(parts, *rule.order))
                return false;
        } else if (!is_real_date(parts.year, parts.month, parts.day)) {
            return false;
        }
        cell.serial = excel_serial(parts.year, parts.month, parts.day);
        if (parts.look.time != TimeSeparator::None)
            cell.serial += time_fraction(parts);
    }
    cell.kind = CellValue::Kind::Date;
    cell.format = parts.look.pack();
    return true;
}

bool read_number_value(const ColumnRule& rule, std::string_view text, CellValue& cell) {
    NumberShape shape;
    if (!parse_shape(text, shape))
        return false;
    CoreReading reading;
    if (rule.mark) {
        reading = read_core(shape.core, *rule.mark == DecimalMark::Dot ? '.' : ',');
    } else if (!has_separator(shape.core)) {
        reading = read_core(shape.core, '.');
    }
    if (!reading.valid)
        return false;
    const PlainDecimal plain =
        plain_decimal(reading, shape.look.minus != Minus::None, shape.look.percent, cell.number);
    if (!plain.valid)
        return false;
    NumberLook look = shape.look;
    look.decimals = plain.decimals;
    look.grouping = reading.grouped;
    look.no_integer = reading.no_integer;
    look.negative_zero = plain.negative_zero;
    if (look.minus == Minus::Leading && !look.negative_zero)
        look.minus = Minus::None;  // a single section shows a leading minus anyway
    cell.kind = CellValue::Kind::Number;
    cell.rounded = plain.rounded;
    cell.format = look.pack();
    return true;
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string number_code(const NumberLook& look) {
    // "#.50" shows 0.5 as ".50", without the zero in front.
    std::string digits = look.no_integer ? "#" : look.grouping ? "#,##0" : "0";
    if (look.decimals > 0)
        digits += "." + std::string(look.decimals, '0');
    std::string prefix;
    std::string suffix;
    const std::string blank_after_prefix = look.prefix_blank ? " " : "";
    const std::string blank_before_suffix = look.suffix_blank ? " " : "";
    if (look.currency != 0 && !look.currency_after)
        prefix = quoted(CURRENCIES[look.currency]) + blank_after_prefix;
    if (look.currency != 0 && look.currency_after)
        suffix = blank_before_suffix + quoted(CURRENCIES[look.currency]);
    if (look.percent)
        suffix = blank_before_suffix + "%";
    const std::string positive = prefix + digits + suffix;
    // The value of a negative zero is 0, which takes the first section: the minus is written
    // into it.
    if (look.negative_zero)
        return with_minus(look.minus, prefix, digits, suffix, "\\-");
    // A leading minus needs no section of its own.
    if (look.minus == Minus::None || look.minus == Minus::Leading)
        return positive;
    return positive + ";" + with_minus(look.minus, prefix, digits, suffix, "-");
}

std::string date_code(const DateLook& look) {
    const std::string day = look.day_two_digits ? "dd" : "d";
    const std::string month = look.month_two_digits ? "mm" : "m";
    std::string code;
    switch (look.form) {
        case DateForm::Dotted:
            code = day + "\\." + month + "\\." + (look.four_digit_year ? "yyyy" : "yy");
            break;
        case DateForm::Iso:
            code = "yyyy\\-mm\\-dd";
            break;
        case DateForm::SlashDayFirst:
            code = day + "\\/" + month + "\\/yyyy";
            break;
        case DateForm::SlashMonthFirst:
            code = month + "\\/" + day + "\\/yyyy";
            break;
        case DateForm::TimeOnly:
        case DateForm::Slash:
            break;
    }
    const bool has_time = look.form == DateForm::TimeOnly || look.time != TimeSeparator::None;
    if (!has_time)
        return code;
    if (look.time == TimeSeparator::T)
        code += "\"T\"";
    else if (look.time == TimeSeparator::Blank)
        code += " ";
    code += look.hour_two_digits ? "hh:mm" : "h:mm";
    if (look.seconds)
        code += ":ss";
    return code;
}

}  // namespace

bool reads_alike(const ColumnRule& a, const ColumnRule& b) {
    return a.kind == b.kind && a.mark == b.mark && a.order == b.order;
}

bool is_held_as_text(const ColumnRule& rule) {
    switch (rule.kind) {
        case ColumnKind::Codes:
        case ColumnKind::MixedMarks:
        case ColumnKind::AmbiguousNumbers:
        case ColumnKind::UndecidedDates:
        case ColumnKind::StrayInNumbers:
        case ColumnKind::StrayInDates:
            return true;
        default:
            return false;
    }
}

namespace {

using Sort = ColumnFacts::Sort;

constexpr uint32_t bit(Sort sort) {
    return uint32_t{1} << sort;
}

constexpr uint32_t NUMBER_SORTS = bit(Sort::Whole) | bit(Sort::DotSettled) |
                                  bit(Sort::CommaSettled) | bit(Sort::Ambiguous) |
                                  bit(Sort::DotGroupsOnly) | bit(Sort::CommaGroupsOnly);
constexpr uint32_t AMBIGUOUS_SORTS =
    bit(Sort::Ambiguous) | bit(Sort::DotGroupsOnly) | bit(Sort::CommaGroupsOnly);
constexpr uint32_t SLASH_SORTS =
    bit(Sort::SlashDayFirst) | bit(Sort::SlashMonthFirst) | bit(Sort::SlashOpen);
constexpr uint32_t DATE_SORTS = bit(Sort::Date) | SLASH_SORTS;

// Beside the sorts: a value that decides nothing, and a code.
constexpr Sort WORD = Sort::SORTS;
constexpr Sort CODE = static_cast<Sort>(Sort::SORTS + 1);

Sort date_sort(DateTimeParts& parts) {
    if (parts.look.form == DateForm::Slash) {
        DateTimeParts day_first = parts;
        DateTimeParts month_first = parts;
        const bool as_day_first = slash_date(day_first, DayOrder::DayFirst);
        const bool as_month_first = slash_date(month_first, DayOrder::MonthFirst);
        if (as_day_first && as_month_first)
            return Sort::SlashOpen;
        if (as_day_first)
            return Sort::SlashDayFirst;
        if (as_month_first)
            return Sort::SlashMonthFirst;
        return Sort::Unreadable;
    }
    return parts.look.form == DateForm::TimeOnly || is_real_date(parts.year, parts.month, parts.day)
               ? Sort::Date
               : Sort::Unreadable;
}

// A leading zero before a digit, or more than 15 digits written bare.
bool is_code(std::string_view value) {
    const std::size_t start = value[0] == '-' ? 1 : 0;
    if (value.size() > start + 1 && value[start] == '0' && is_digit(value[start + 1]))
        return true;
    if (value.size() <= start + MAX_DIGITS)
        return false;
    for (std::size_t i = start; i < value.size(); ++i) {
        if (!is_digit(value[i]))
            return false;
    }
    return true;
}

// The sort of a value without blanks around it; `rounds` tells whether it reads only rounded.
Sort sort_of(std::string_view value, bool& rounds) {
    rounds = false;
    const char first = value[0];
    // A leading '+' ("+49 30 1234") is never read as a number.
    if (first != '+') {
        if (is_digit(first)) {
            DateTimeParts parts;
            // A date's shape is never a code, even when it is no real date.
            if (parse_date_shape(value, parts))
                return date_sort(parts);
        }
        if (is_code(value))
            return CODE;
        NumberShape shape;
        if (parse_shape(value, shape)) {
            if (!has_separator(shape.core)) {
                // Digits alone: without a leading zero (a code, or a zero behind a currency) and
                // within 15 digits, a whole number.
                if (shape.core.size() <= MAX_DIGITS &&
                    (shape.core[0] != '0' || shape.core.size() == 1))
                    return Sort::Whole;
                const CoreReading whole = read_core(shape.core, '.');
                if (whole.valid && fit_of(whole).fits)
                    return Sort::Whole;
            } else {
                const CoreReading dot = read_core(shape.core, '.');
                const CoreReading comma = read_core(shape.core, ',');
                const Fit dot_fit = dot.valid ? fit_of(dot) : Fit{};
                const Fit comma_fit = comma.valid ? fit_of(comma) : Fit{};
                if (dot_fit.fits && comma_fit.fits)
                    return Sort::Ambiguous;
                if (dot_fit.fits) {
                    rounds = dot_fit.rounds;
                    return dot.uses_mark ? Sort::DotSettled : Sort::DotGroupsOnly;
                }
                if (comma_fit.fits) {
                    rounds = comma_fit.rounds;
                    return comma.uses_mark ? Sort::CommaSettled : Sort::CommaGroupsOnly;
                }
            }
        }
    }
    return looks_like_number(value) ? Sort::Unreadable : WORD;
}

}  // namespace

void ColumnFacts::note(std::string_view written) {
    if (written.empty() || code_)
        return;
    const std::string_view value = without_blanks(written);
    if (value.empty())
        return;
    bool rounds = false;
    const Sort sort = sort_of(value, rounds);
    if (sort == WORD)
        return;
    if (sort == CODE) {
        code_ = true;
        return;
    }
    trimmed_ = trimmed_ || value.size() != written.size();
    rounds_ = rounds_ || rounds;
    if ((bit(sort) & AMBIGUOUS_SORTS) != 0 && value.find(',') != std::string_view::npos)
        ++comma_written_;
    if (counts_[sort]++ == 0) {
        first_at_[sort] = values_;
        first_[sort].assign(written);
    }
    ++values_;
}

uint64_t ColumnFacts::count(uint32_t sorts) const {
    uint64_t total = 0;
    for (uint32_t sort = 0; sort < SORTS; ++sort) {
        if ((sorts & (uint32_t{1} << sort)) != 0)
            total += counts_[sort];
    }
    return total;
}

const std::string& ColumnFacts::first_among(uint32_t sorts) const {
    static const std::string none;
    const std::string* first = &none;
    uint64_t first_at = UINT64_MAX;
    for (uint32_t sort = 0; sort < SORTS; ++sort) {
        if ((sorts & (uint32_t{1} << sort)) != 0 && counts_[sort] > 0 &&
            first_at_[sort] < first_at) {
            first_at = first_at_[sort];
            first = &first_[sort];
        }
    }
    return *first;
}

// Dates decide a column only where they outnumber the numbers.
bool ColumnFacts::numbers_branch() const {
    return count(NUMBER_SORTS) >= count(DATE_SORTS);
}

void ColumnFacts::settle(FileMarks& file) const {
    if (code_ || count(NUMBER_SORTS) == 0 || !numbers_branch())
        return;
    for (const auto& [sort, mark] : {std::pair{Sort::DotSettled, DecimalMark::Dot},
                                     std::pair{Sort::CommaSettled, DecimalMark::Comma}}) {
        if (counts_[sort] == 0)
            continue;
        if (file.agreed && *file.agreed != mark)
            file.disagree = true;
        file.agreed = mark;
    }
}

ColumnRule ColumnFacts::decide(const FileMarks& file) const {
    ColumnRule rule;
    if (code_) {
        rule.kind = ColumnKind::Codes;
        return rule;
    }
    if (count(NUMBER_SORTS | DATE_SORTS) == 0)
        return rule;
    // The sorts of values the chosen rule cannot read.
    uint32_t stray = bit(Sort::Unreadable);
    if (!numbers_branch()) {
        const uint64_t day_first = counts_[Sort::SlashDayFirst];
        const uint64_t month_first = counts_[Sort::SlashMonthFirst];
        if (day_first > 0 && month_first == 0)
            rule.order = DayOrder::DayFirst;
        else if (month_first > 0 && day_first == 0)
            rule.order = DayOrder::MonthFirst;
        if (counts_[Sort::Date] == 0 && !rule.order) {
            rule.kind = ColumnKind::UndecidedDates;
            return rule;
        }
        stray |= NUMBER_SORTS;
        if (!rule.order)
            stray |= SLASH_SORTS;
        else
            stray |=
                bit(rule.order == DayOrder::DayFirst ? Sort::SlashMonthFirst : Sort::SlashDayFirst);
        rule.kind = ColumnKind::Dates;
    } else {
        const bool dot = counts_[Sort::DotSettled] > 0;
        const bool comma = counts_[Sort::CommaSettled] > 0;
        if (dot && comma) {
            rule.kind = ColumnKind::MixedMarks;
            return rule;
        }
        if (dot || comma) {
            rule.mark = dot ? DecimalMark::Dot : DecimalMark::Comma;
        } else if (count(AMBIGUOUS_SORTS) > 0) {
            // An unquoted value of a ","-delimited file holds no comma, so no decimal comma;
            // a value with a comma was quoted and may hold either mark.
            const bool by_delimiter = file.comma_delimited && comma_written_ == 0;
            if (!file.disagree && by_delimiter && file.agreed != DecimalMark::Comma) {
                rule.mark = DecimalMark::Dot;
                rule.mark_source = MarkSource::Delimiter;
            } else if (!file.disagree && !by_delimiter && file.agreed) {
                rule.mark = file.agreed;
                rule.mark_source = MarkSource::OtherColumns;
            } else {
                rule.kind = ColumnKind::AmbiguousNumbers;
                return rule;
            }
        }
        stray |= DATE_SORTS;
        if (rule.mark == DecimalMark::Dot)
            stray |= bit(Sort::CommaGroupsOnly);
        if (rule.mark == DecimalMark::Comma)
            stray |= bit(Sort::DotGroupsOnly);
        rule.kind = ColumnKind::Numbers;
        rule.rounded = rounds_;
    }
    if (count(stray) > 0) {
        // Typing the rest would leave the column half numbers, half text.
        ColumnRule held;
        held.kind =
            rule.kind == ColumnKind::Dates ? ColumnKind::StrayInDates : ColumnKind::StrayInNumbers;
        held.example = first_among(stray);
        return held;
    }
    rule.trimmed = trimmed_;
    return rule;
}

std::vector<ColumnRule> decide_columns(std::span<const ColumnFacts> columns, char delimiter) {
    FileMarks file;
    file.comma_delimited = delimiter == ',';
    for (const ColumnFacts& facts : columns)
        facts.settle(file);
    std::vector<ColumnRule> rules;
    rules.reserve(columns.size());
    for (const ColumnFacts& facts : columns)
        rules.push_back(facts.decide(file));
    return rules;
}

bool read_value(const ColumnRule& rule, std::string_view text, CellValue& cell) {
    cell.kind = CellValue::Kind::Text;
    cell.rounded = false;
    switch (rule.kind) {
        case ColumnKind::Numbers:
            text = without_blanks(text);
            return !text.empty() && read_number_value(rule, text, cell);
        case ColumnKind::Dates:
            text = without_blanks(text);
            return !text.empty() && read_date(rule, text, cell);
        default:
            return false;
    }
}

std::string number_format_code(uint32_t format) {
    if ((format & 3) == NUMBER_FORMAT)
        return number_code(NumberLook::unpack(format));
    if ((format & 3) == DATE_FORMAT)
        return date_code(DateLook::unpack(format));
    return "General";
}

bool same_kind_of_look(uint32_t a, uint32_t b) {
    return (a & 3) == (b & 3);
}

uint32_t shared_look(uint32_t common, uint32_t format) {
    if ((format & 3) == NUMBER_FORMAT) {
        const NumberLook own = NumberLook::unpack(format);
        NumberLook look = common != 0 ? NumberLook::unpack(common) : NumberLook{};
        // The decimals count in the file's units: a percent shows the value times 100.
        int decimals = static_cast<int>(own.decimals);
        if (own.percent != look.percent)
            decimals += own.percent ? 2 : -2;
        look.decimals = static_cast<uint32_t>(std::clamp(decimals, 0, MAX_DECIMALS));
        look.negative_zero = false;
        look.no_integer = look.no_integer && look.decimals > 0;
        return look.pack();
    }
    const DateLook own = DateLook::unpack(format);
    const bool own_time_only = own.form == DateForm::TimeOnly;
    const bool own_time = own_time_only || own.time != TimeSeparator::None;
    if (common != 0) {
        DateLook look = DateLook::unpack(common);
        if ((look.form == DateForm::TimeOnly) == own_time_only) {
            if (own_time && !own_time_only && look.time == TimeSeparator::None) {
                look.time = TimeSeparator::Blank;
                look.hour_two_digits = true;
            }
            look.seconds = look.seconds || own.seconds;
            return look.pack();
        }
    }
    DateLook look;
    look.form = own_time_only ? DateForm::TimeOnly : DateForm::Iso;
    look.four_digit_year = true;
    look.time = own_time && !own_time_only ? TimeSeparator::Blank : TimeSeparator::None;
    look.hour_two_digits = true;
    look.seconds = own_time;
    return look.pack();
}

}  // namespace xlsx
