#include "xlsx/value_reading.hpp"

#include <array>

#include "xlsx/cell_rules.hpp"
#include "xlsx/value_looks.hpp"

namespace xlsx {

using namespace value_looks;

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// ---- Numbers ---------------------------------------------------------------------------------

// The currency written at `pos`, by index (0: none), with its length.
uint32_t currency_at(std::string_view text, std::size_t pos, std::size_t& length) {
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
    if (i < n && !is_digit(text[i])) {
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
    if (i == core_start || !is_digit(text[core_start]))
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
    if (integer.empty() || (integer[0] == '0' && integer.size() > 1))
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

// Writes the plain decimal of a reading into `out`; false when the base rule refuses it (more
// than 15 significant digits, a negative zero, a fraction too long to display).
bool plain_decimal(const CoreReading& reading, bool negative, bool percent, std::string& out) {
    if (reading.fraction.size() > static_cast<std::size_t>(MAX_DECIMALS))
        return false;
    std::string& digits = out;
    digits.clear();
    for (char c : reading.integer) {
        if (is_digit(c))
            digits.push_back(c);
    }
    const std::size_t integer_digits = digits.size();
    digits.append(reading.fraction);
    // The decimal point's place in `digits`; a percent moves it two places left.
    long point = static_cast<long>(integer_digits) - (percent ? 2 : 0);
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
    if (negative)
        digits.insert(0, 1, '-');
    return is_exact_number(digits);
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
    if (!plain_decimal(reading, shape.look.minus != Minus::None, shape.look.percent, cell.number))
        return false;
    NumberLook look = shape.look;
    look.decimals = static_cast<uint32_t>(reading.fraction.size());
    look.grouping = reading.grouped;
    if (look.minus == Minus::Leading)
        look.minus = Minus::None;  // a single section shows a leading minus anyway
    cell.kind = CellValue::Kind::Number;
    cell.format = look.pack();
    return true;
}

// "1.234" or "2,500": a number under either mark, with a different value under each.
bool is_ambiguous_alone(std::string_view core) {
    return has_separator(core) && read_core(core, '.').valid && read_core(core, ',').valid;
}

// The plain-decimal rule of a column whose marks disagree, sparing values ambiguous alone.
bool read_plain_decimal(std::string_view text, CellValue& cell) {
    if (!is_exact_number(text) || is_ambiguous_alone(text.substr(text[0] == '-' ? 1 : 0)))
        return false;
    const std::size_t point = text.find('.');
    NumberLook look;
    look.decimals =
        point == std::string_view::npos ? 0 : static_cast<uint32_t>(text.size() - point - 1);
    if (look.decimals > static_cast<uint32_t>(MAX_DECIMALS))
        return false;
    cell.number.assign(text);
    cell.kind = CellValue::Kind::Number;
    cell.format = look.pack();
    return true;
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string number_code(const NumberLook& look) {
    std::string digits = look.grouping ? "#,##0" : "0";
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
    switch (look.minus) {
        case Minus::AfterCurrency:
            return positive + ";" + prefix + "-" + digits + suffix;
        case Minus::Trailing:
            return positive + ";" + prefix + digits + "-" + suffix;
        default:
            return positive;
    }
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

bool is_held_as_text(const ColumnRule& rule) {
    switch (rule.kind) {
        case ColumnKind::Codes:
        case ColumnKind::MixedMarks:
        case ColumnKind::AmbiguousNumbers:
        case ColumnKind::UndecidedDates:
            return true;
        default:
            return false;
    }
}

void ColumnFacts::note(std::string_view value) {
    if (value.empty() || code_)
        return;
    const char first = value[0];
    if (first == '+')
        return;
    if (is_digit(first)) {
        DateTimeParts parts;
        if (parse_date_shape(value, parts)) {
            // A date's shape is never a code, even when it is no real date.
            if (parts.look.form == DateForm::Slash) {
                DateTimeParts day_first = parts;
                DateTimeParts month_first = parts;
                const bool as_day_first = slash_date(day_first, DayOrder::DayFirst);
                const bool as_month_first = slash_date(month_first, DayOrder::MonthFirst);
                if (as_day_first && as_month_first)
                    ++slash_open_;
                else if (as_day_first)
                    ++day_first_;
                else if (as_month_first)
                    ++month_first_;
            } else if (parts.look.form == DateForm::TimeOnly ||
                       is_real_date(parts.year, parts.month, parts.day)) {
                ++dates_;
            }
            return;
        }
    }
    // Codes: a leading zero before a digit, or more than 15 digits written bare.
    const std::size_t start = first == '-' ? 1 : 0;
    if (value.size() > start + 1 && value[start] == '0' && is_digit(value[start + 1])) {
        code_ = true;
        return;
    }
    if (value.size() > start + 15) {
        bool bare = true;
        for (std::size_t i = start; i < value.size() && bare; ++i)
            bare = is_digit(value[i]);
        if (bare) {
            code_ = true;
            return;
        }
    }
    NumberShape shape;
    if (!parse_shape(value, shape))
        return;
    if (!has_separator(shape.core)) {
        ++whole_;
        return;
    }
    const CoreReading dot = read_core(shape.core, '.');
    const CoreReading comma = read_core(shape.core, ',');
    if (dot.valid && comma.valid)
        ++ambiguous_;
    else if (dot.valid)
        ++(dot.uses_mark ? dot_settled_ : ambiguous_);
    else if (comma.valid)
        ++(comma.uses_mark ? comma_settled_ : ambiguous_);
}

ColumnRule ColumnFacts::decide() const {
    ColumnRule rule;
    if (code_) {
        rule.kind = ColumnKind::Codes;
        return rule;
    }
    const uint64_t slash_dates = day_first_ + month_first_ + slash_open_;
    const uint64_t date_like = dates_ + slash_dates;
    const uint64_t number_like = dot_settled_ + comma_settled_ + ambiguous_ + whole_;
    if (date_like == 0 && number_like == 0)
        return rule;
    if (date_like > number_like) {
        if (day_first_ > 0 && month_first_ == 0)
            rule.order = DayOrder::DayFirst;
        else if (month_first_ > 0 && day_first_ == 0)
            rule.order = DayOrder::MonthFirst;
        rule.kind = dates_ == 0 && !rule.order ? ColumnKind::UndecidedDates : ColumnKind::Dates;
        return rule;
    }
    if (dot_settled_ > 0 && comma_settled_ > 0) {
        rule.kind = ColumnKind::MixedMarks;
    } else if (dot_settled_ > 0 || comma_settled_ > 0) {
        rule.kind = ColumnKind::Numbers;
        rule.mark = dot_settled_ > 0 ? DecimalMark::Dot : DecimalMark::Comma;
    } else if (ambiguous_ > 0) {
        rule.kind = ColumnKind::AmbiguousNumbers;
    } else {
        rule.kind = ColumnKind::Numbers;
    }
    return rule;
}

bool read_value(const ColumnRule& rule, std::string_view text, CellValue& cell) {
    cell.kind = CellValue::Kind::Text;
    if (text.empty())
        return false;
    switch (rule.kind) {
        case ColumnKind::Numbers:
            return read_number_value(rule, text, cell);
        case ColumnKind::Dates:
            return read_date(rule, text, cell);
        case ColumnKind::MixedMarks:
            return read_plain_decimal(text, cell);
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

}  // namespace xlsx
