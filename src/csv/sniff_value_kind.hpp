// A rough look at a value's kind for the shape checks: does a line read like the data below it or
// like names above it. Far looser than the conversion's typing (which decides the cells): it only
// has to tell names from numbers and dates. Pure function; thread-safe.
#pragma once

#include <string_view>

namespace csv {

enum class SniffedKind {
    Empty,
    Text,
    Number,  // digits with signs, group and decimal marks, a percent or currency sign
    Date,    // three groups of digits split by "." "/" or "-", a time after it allowed
    Year,    // four digits from 1800 to 2199: a number, but also a usual column name
};

SniffedKind sniffed_kind(std::string_view value);

}  // namespace csv
