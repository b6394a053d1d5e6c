// How the file wrote a typed value, packed into CellValue::format: read from the text by the
// value reading, turned into an Excel number format code for the workbook and into the text the
// dashboard's preview shows. Internal to the value reading and its display.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace xlsx::value_looks {

// A CellValue::format packs how the file wrote the value: bits 0-1 say number (1) or date (2).

constexpr uint32_t NUMBER_FORMAT = 1;
constexpr uint32_t DATE_FORMAT = 2;

// Currencies as written; index 0 is none.
constexpr std::array<std::string_view, 9> CURRENCIES = {"",    "\u20AC", "$",   "\u00A3", "EUR",
                                                        "USD", "GBP",    "CHF", "\u00A5"};

enum class Minus : uint8_t { None, Leading, AfterCurrency, Trailing };

// Digits after the mark beyond this stay text: no display format shows more.
constexpr int MAX_DECIMALS = 30;

struct NumberLook {
    uint32_t decimals = 0;
    bool grouping = false;
    bool percent = false;
    bool suffix_blank = false;  // a blank before the percent sign or a currency behind
    uint32_t currency = 0;
    bool currency_after = false;
    bool prefix_blank = false;  // a blank behind a currency in front
    Minus minus = Minus::None;
    bool no_integer = false;     // ".5": no digit before the mark
    bool negative_zero = false;  // "-0,00": the value is 0, the minus only shown

    uint32_t pack() const {
        return NUMBER_FORMAT | decimals << 2 | uint32_t{grouping} << 7 | uint32_t{percent} << 8 |
               uint32_t{suffix_blank} << 9 | currency << 10 | uint32_t{currency_after} << 14 |
               uint32_t{prefix_blank} << 15 | static_cast<uint32_t>(minus) << 16 |
               uint32_t{no_integer} << 18 | uint32_t{negative_zero} << 19;
    }
    static NumberLook unpack(uint32_t f) {
        NumberLook look;
        look.decimals = f >> 2 & 31;
        look.grouping = f >> 7 & 1;
        look.percent = f >> 8 & 1;
        look.suffix_blank = f >> 9 & 1;
        look.currency = f >> 10 & 15;
        look.currency_after = f >> 14 & 1;
        look.prefix_blank = f >> 15 & 1;
        look.minus = static_cast<Minus>(f >> 16 & 3);
        look.no_integer = f >> 18 & 1;
        look.negative_zero = f >> 19 & 1;
        return look;
    }
};

// A negative number's text or format section: its minus where the file wrote it.
inline std::string with_minus(Minus minus, const std::string& prefix, const std::string& digits,
                              const std::string& suffix, std::string_view minus_text) {
    const std::string sign(minus_text);
    switch (minus) {
        case Minus::AfterCurrency:
            return prefix + sign + digits + suffix;
        case Minus::Trailing:
            return prefix + digits + sign + suffix;
        default:
            return sign + prefix + digits + suffix;
    }
}

enum class DateForm : uint8_t { Dotted, Iso, SlashDayFirst, SlashMonthFirst, TimeOnly, Slash };
enum class TimeSeparator : uint8_t { None, T, Blank };

struct DateLook {
    DateForm form = DateForm::Dotted;
    bool day_two_digits = false;
    bool month_two_digits = false;
    bool four_digit_year = false;
    TimeSeparator time = TimeSeparator::None;  // None: no time, or a time alone
    bool hour_two_digits = false;
    bool seconds = false;

    uint32_t pack() const {
        return DATE_FORMAT | static_cast<uint32_t>(form) << 2 | uint32_t{day_two_digits} << 5 |
               uint32_t{month_two_digits} << 6 | uint32_t{four_digit_year} << 7 |
               static_cast<uint32_t>(time) << 8 | uint32_t{hour_two_digits} << 10 |
               uint32_t{seconds} << 11;
    }
    static DateLook unpack(uint32_t f) {
        DateLook look;
        look.form = static_cast<DateForm>(f >> 2 & 7);
        look.day_two_digits = f >> 5 & 1;
        look.month_two_digits = f >> 6 & 1;
        look.four_digit_year = f >> 7 & 1;
        look.time = static_cast<TimeSeparator>(f >> 8 & 3);
        look.hour_two_digits = f >> 10 & 1;
        look.seconds = f >> 11 & 1;
        return look;
    }
};

}  // namespace xlsx::value_looks
