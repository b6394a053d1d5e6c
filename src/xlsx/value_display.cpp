#include "xlsx/value_display.hpp"

#include <cmath>
#include <cstdint>

#include "xlsx/value_looks.hpp"

namespace xlsx {

using namespace value_looks;

namespace {

struct Civil {
    int year;
    int month;
    int day;
};

// The calendar date of a day count from 1970-01-01 (proleptic Gregorian).
Civil civil_from_days(long days) {
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long doe = days - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2));
    return {year, month, day};
}

// Excel's serial day back to its date; serials below 60 lie before the 29 February 1900 that
// Excel counts but never was.
Civil date_of_serial(long serial) {
    constexpr long DAYS_TO_1899_12_30 = -25569;
    return civil_from_days(DAYS_TO_1899_12_30 + serial + (serial < 60 ? 1 : 0));
}

std::string two_digits(int value) {
    return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
           static_cast<char>('0' + value % 10);
}

std::string digits_of(int value, bool two) {
    return two ? two_digits(value) : std::to_string(value);
}

std::string date_text(double serial, const DateLook& look) {
    long days = static_cast<long>(std::floor(serial));
    long seconds = std::lround((serial - static_cast<double>(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    std::string text;
    if (look.form != DateForm::TimeOnly) {
        const Civil date = date_of_serial(days);
        const std::string day = digits_of(date.day, look.day_two_digits);
        const std::string month = digits_of(date.month, look.month_two_digits);
        const std::string year = std::to_string(date.year);
        switch (look.form) {
            case DateForm::Dotted:
                text = day + "." + month + "." +
                       (look.four_digit_year ? year : two_digits(date.year % 100));
                break;
            case DateForm::Iso:
                text = year + "-" + two_digits(date.month) + "-" + two_digits(date.day);
                break;
            case DateForm::SlashDayFirst:
                text = day + "/" + month + "/" + year;
                break;
            case DateForm::SlashMonthFirst:
                text = month + "/" + day + "/" + year;
                break;
            case DateForm::TimeOnly:
            case DateForm::Slash:
                break;
        }
    }
    const bool has_time = look.form == DateForm::TimeOnly || look.time != TimeSeparator::None;
    if (!has_time)
        return text;
    if (look.time == TimeSeparator::T)
        text += "T";
    else if (look.time == TimeSeparator::Blank)
        text += " ";
    const int hours = static_cast<int>(seconds / 3600);
    text += digits_of(hours, look.hour_two_digits) + ":" +
            two_digits(static_cast<int>(seconds / 60 % 60));
    if (look.seconds)
        text += ":" + two_digits(static_cast<int>(seconds % 60));
    return text;
}

// The digits of a plain decimal ("-1234.5") as the look shows them, without sign or decoration.
std::string number_digits(std::string_view number, const NumberLook& look, char mark, char group) {
    std::string integer(number.substr(0, number.find('.')));
    std::string fraction;
    if (number.find('.') != std::string_view::npos)
        fraction = std::string(number.substr(number.find('.') + 1));
    if (look.percent) {
        // The stored value is the hundredth part of what the file wrote.
        fraction += "00";
        integer += fraction.substr(0, 2);
        fraction.erase(0, 2);
        const size_t first = integer.find_first_not_of('0');
        integer = first == std::string::npos ? "0" : integer.substr(first);
    }
    fraction.resize(look.decimals, '0');
    if (look.grouping) {
        std::string grouped;
        for (size_t i = 0; i < integer.size(); ++i) {
            if (i > 0 && (integer.size() - i) % 3 == 0)
                grouped += group;
            grouped += integer[i];
        }
        integer = grouped;
    }
    if (look.no_integer && integer == "0")
        integer.clear();
    return look.decimals > 0 ? integer + mark + fraction : integer;
}

std::string number_text(std::string_view number, const NumberLook& look,
                        std::optional<DecimalMark> column_mark) {
    const bool negative = (!number.empty() && number.front() == '-') || look.negative_zero;
    if (!number.empty() && number.front() == '-')
        number.remove_prefix(1);
    const bool comma = column_mark == DecimalMark::Comma;
    const std::string digits = number_digits(number, look, comma ? ',' : '.', comma ? '.' : ',');
    const std::string currency(CURRENCIES[look.currency]);
    std::string prefix;
    std::string suffix;
    if (look.currency != 0 && !look.currency_after)
        prefix = currency + (look.prefix_blank ? " " : "");
    if (look.currency != 0 && look.currency_after)
        suffix = (look.suffix_blank ? " " : "") + currency;
    if (look.percent)
        suffix = std::string(look.suffix_blank ? " " : "") + "%";
    if (!negative)
        return prefix + digits + suffix;
    return with_minus(look.minus, prefix, digits, suffix, "-");
}

}  // namespace

std::string display_text(const CellValue& cell, std::optional<DecimalMark> mark) {
    switch (cell.kind) {
        case CellValue::Kind::Number:
            return number_text(cell.number, NumberLook::unpack(cell.format), mark);
        case CellValue::Kind::Date:
            return date_text(cell.serial, DateLook::unpack(cell.format));
        case CellValue::Kind::Text:
            break;
    }
    return {};
}

}  // namespace xlsx
