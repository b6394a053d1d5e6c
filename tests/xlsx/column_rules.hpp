// The column rules the value tests read and show values under, one of each kind.
#pragma once

#include <optional>

#include "xlsx/value_reading.hpp"

namespace column_rules {

inline const xlsx::ColumnRule COMMA{xlsx::ColumnKind::Numbers, xlsx::DecimalMark::Comma,
                                    std::nullopt};
inline const xlsx::ColumnRule DOT{xlsx::ColumnKind::Numbers, xlsx::DecimalMark::Dot, std::nullopt};
inline const xlsx::ColumnRule WHOLE{xlsx::ColumnKind::Numbers, std::nullopt, std::nullopt};
inline const xlsx::ColumnRule MIXED{xlsx::ColumnKind::MixedMarks, std::nullopt, std::nullopt};
inline const xlsx::ColumnRule DATES{xlsx::ColumnKind::Dates, std::nullopt, std::nullopt};
inline const xlsx::ColumnRule DAY_FIRST{xlsx::ColumnKind::Dates, std::nullopt,
                                        xlsx::DayOrder::DayFirst};
inline const xlsx::ColumnRule MONTH_FIRST{xlsx::ColumnKind::Dates, std::nullopt,
                                          xlsx::DayOrder::MonthFirst};
inline const xlsx::ColumnRule CODES{xlsx::ColumnKind::Codes, std::nullopt, std::nullopt};

}  // namespace column_rules
