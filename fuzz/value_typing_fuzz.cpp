// libFuzzer target over value typing: the input becomes a file's columns of values (lines split
// by '\n', columns by '|' within a line, at most eight; the first byte picks the delimiter the file
// was read with). The columns are decided as a conversion decides them, and then every value is
// read under its column's rule. It must hold that:
// - a typed column reads every value that looks like a number (made of digits, separators, signs,
//   currencies, percent signs and blanks, with a digit): none stays text beside the others;
// - a typed value shows exactly as the file wrote it, blanks around it dropped (a value rounded
//   to 15 digits shows that number's digits instead), under a format code Excel takes;
// - a number is a plain decimal a number cell holds;
// - a look shared for want of formats is one of the same kind.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_folder.hpp"
#include "xlsx/cell_rules.hpp"
#include "xlsx/value_display.hpp"
#include "xlsx/value_reading.hpp"

namespace {

using fuzz_support::check;

std::string_view without_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The oracle for "looks like a number", written apart from the reader's own.
bool looks_like_number(std::string_view text) {
    static const char* const CURRENCIES[] = {"\u20AC", "$",   "\u00A3", "EUR",
                                             "USD",    "GBP", "CHF",    "\u00A5"};
    bool digit = false;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digit = true;
            ++i;
        } else if (std::string_view(".,+-% \t/:'").find(c) != std::string_view::npos) {
            ++i;
        } else {
            size_t length = 0;
            for (const char* currency : CURRENCIES) {
                if (text.substr(i).starts_with(currency))
                    length = std::string_view(currency).size();
            }
            if (length == 0)
                return false;
            i += length;
        }
    }
    return digit;
}

bool is_typed(const xlsx::ColumnRule& rule) {
    return rule.kind == xlsx::ColumnKind::Numbers || rule.kind == xlsx::ColumnKind::Dates;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static const char DELIMITERS[] = {',', ';', '\t', '|', 0};
    const char delimiter = DELIMITERS[data[0] % sizeof DELIMITERS];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::vector<std::vector<std::string_view>> columns;
    size_t line_start = 0;
    while (line_start <= text.size()) {
        size_t line_end = text.find('\n', line_start);
        if (line_end == std::string_view::npos)
            line_end = text.size();
        const std::string_view line = text.substr(line_start, line_end - line_start);
        size_t column = 0;
        size_t cell_start = 0;
        for (;;) {
            const size_t cell_end = std::min(line.find('|', cell_start), line.size());
            if (columns.size() <= column)
                columns.resize(column + 1);
            columns[column].push_back(line.substr(cell_start, cell_end - cell_start));
            if (cell_end == line.size() || columns.size() >= 8)
                break;
            cell_start = cell_end + 1;
            ++column;
        }
        line_start = line_end + 1;
    }

    std::vector<xlsx::ColumnFacts> facts(columns.size());
    for (size_t column = 0; column < columns.size(); ++column) {
        for (const std::string_view value : columns[column])
            facts[column].note(value);
    }
    const std::vector<xlsx::ColumnRule> rules = xlsx::decide_columns(facts, delimiter);
    check(rules.size() == columns.size());

    xlsx::CellValue cell;
    std::vector<uint32_t> looks;
    for (size_t column = 0; column < columns.size(); ++column) {
        const xlsx::ColumnRule& rule = rules[column];
        for (const std::string_view value : columns[column]) {
            const bool read = xlsx::read_value(rule, value, cell);
            check(read == (cell.kind != xlsx::CellValue::Kind::Text));
            if (!read) {
                // No column half typed: what stays text in a typed column is no number-like text.
                check(!is_typed(rule) || !looks_like_number(without_blanks(value)));
                continue;
            }
            check(is_typed(rule));
            const std::string code = xlsx::number_format_code(cell.format);
            check(!code.empty() && code.size() <= 255);
            const std::string shown = xlsx::display_text(cell, rule.mark);
            if (cell.kind == xlsx::CellValue::Kind::Number) {
                check(xlsx::is_exact_number(cell.number));
                check(cell.rounded || shown == without_blanks(value));
            } else {
                check(shown == without_blanks(value));
            }
            looks.push_back(cell.format);
        }
    }
    for (size_t i = 0; i < looks.size() && i < 16; ++i) {
        const uint32_t alone = xlsx::shared_look(0, looks[i]);
        check(xlsx::same_kind_of_look(alone, looks[i]));
        check(!xlsx::number_format_code(alone).empty());
        if (i + 1 == looks.size() || !xlsx::same_kind_of_look(looks[i], looks[i + 1]))
            continue;
        const uint32_t shared = xlsx::shared_look(looks[i], looks[i + 1]);
        check(xlsx::same_kind_of_look(shared, looks[i + 1]));
        check(!xlsx::number_format_code(shared).empty());
    }
    return 0;
}
