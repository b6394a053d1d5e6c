#include "csv/sniff_header.hpp"

#include "csv/sniff_value_kind.hpp"

namespace csv {

namespace {

bool numeric(SniffedKind kind) {
    return kind == SniffedKind::Number || kind == SniffedKind::Year;
}

// What a column holds below the line: one kind throughout (empty values aside), or Text; years
// among other numbers make a column of numbers.
SniffedKind column_kind(const std::vector<SniffedLine>& lines, size_t column, size_t from,
                        size_t end) {
    SniffedKind kind = SniffedKind::Empty;
    for (size_t i = from; i < end; ++i) {
        const SniffedLine& line = lines[i];
        if (line.separates() || column >= line.fields.size())
            continue;
        const SniffedKind value = sniffed_kind(line.fields[column]);
        if (value == SniffedKind::Empty || value == kind)
            continue;
        if (kind == SniffedKind::Empty) {
            kind = value;
        } else if (numeric(kind) && numeric(value)) {
            kind = SniffedKind::Number;
        } else {
            return SniffedKind::Text;
        }
    }
    return kind;
}

}  // namespace

bool reads_as_data(const std::vector<SniffedLine>& lines, size_t first, size_t end) {
    if (first + 1 >= end)
        return false;
    const SniffedLine& line = lines[first];
    size_t alike = 0;
    for (size_t column = 0; column < line.fields.size(); ++column) {
        const SniffedKind below = column_kind(lines, column, first + 1, end);
        if (!numeric(below) && below != SniffedKind::Date)
            continue;
        const SniffedKind own = sniffed_kind(line.fields[column]);
        if (own == SniffedKind::Empty)
            continue;  // names are rarely missing, values often
        if (own == SniffedKind::Year && below != SniffedKind::Year)
            return false;  // a year over other numbers is the column's name
        if (numeric(own) != numeric(below) ||
            (own == SniffedKind::Date) != (below == SniffedKind::Date))
            return false;
        ++alike;
    }
    return alike >= 2;
}

}  // namespace csv
