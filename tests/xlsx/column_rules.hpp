// The column rules the value tests read and show values under, one of each kind.
#pragma once

#include <optional>

#include "xlsx/value_reading.hpp"

namespace column_rules {

inline xlsx::ColumnRule rule(xlsx::ColumnKind kind, std::optional<xlsx::DecimalMark> mark = {},
                             std::optional<xlsx::DayOrder> order = {}) {
    xlsx::ColumnRule made;
    made.kind = kind;
    made.mark = mark;
    made.order = order;
    return made;
}

inline const xlsx::ColumnRule COMMA = rule(xlsx::ColumnKind::Numbers, xlsx::DecimalMark::Comma);
inline const xlsx::ColumnRule DOT = rule(xlsx::ColumnKind::Numbers, xlsx::DecimalMark::Dot);
inline const xlsx::ColumnRule WHOLE = rule(xlsx::ColumnKind::Numbers);
inline const xlsx::ColumnRule MIXED = rule(xlsx::ColumnKind::MixedMarks);
inline const xlsx::ColumnRule DATES = rule(xlsx::ColumnKind::Dates);
inline const xlsx::ColumnRule DAY_FIRST =
    rule(xlsx::ColumnKind::Dates, std::nullopt, xlsx::DayOrder::DayFirst);
inline const xlsx::ColumnRule MONTH_FIRST =
    rule(xlsx::ColumnKind::Dates, std::nullopt, xlsx::DayOrder::MonthFirst);
inline const xlsx::ColumnRule CODES = rule(xlsx::ColumnKind::Codes);

}  // namespace column_rules
