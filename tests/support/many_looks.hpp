// A CSV column of more number looks than a workbook holds formats for: every currency before and
// after the number, with and without a blank, each with every count of decimals in
// [first_decimals, last_decimals] (32 looks per count), below `plain_rows` values of the
// column's most common look, "12,50".
#pragma once

#include <string>

namespace test_support {

inline std::string many_looks_csv(int first_decimals, int last_decimals, int plain_rows) {
    const char* currencies[] = {"\u20AC", "$", "\u00A3", "EUR", "USD", "GBP", "CHF", "\u00A5"};
    std::string csv = "Betrag\n";
    for (int row = 0; row < plain_rows; ++row)
        csv += "12,50\n";
    for (const char* currency : currencies) {
        for (const char* blank : {"", " "}) {
            for (const bool after : {false, true}) {
                for (int decimals = first_decimals; decimals <= last_decimals; ++decimals) {
                    const std::string number = "1.234," + std::string(decimals, '5');
                    csv += after ? number + blank + currency : currency + (blank + number);
                    csv += "\n";
                }
            }
        }
    }
    return csv;
}

// The decimals a look of many_looks_csv's data row `row` (0-based, below the plain rows) has.
inline size_t many_looks_decimals(size_t row, int first_decimals, int last_decimals) {
    const auto counts = static_cast<size_t>(last_decimals - first_decimals + 1);
    return static_cast<size_t>(first_decimals) + row % counts;
}

// The digits after the point in a number format's first section ("0.000" has 3).
inline size_t format_decimals(const std::string& code) {
    const size_t point = code.find('.');
    if (point == std::string::npos)
        return 0;
    size_t end = point + 1;
    while (end < code.size() && code[end] == '0')
        ++end;
    return end - point - 1;
}

}  // namespace test_support
