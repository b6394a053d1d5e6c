/*
 * Maps encodings to their names and back by scanning one table, so both directions agree.
 */
#include "csv/encoding.hpp"

namespace csv {

namespace {

struct Named {
    std::string_view name;
    Encoding encoding;
};

constexpr Named NAMES[] = {
    {"utf-8-sig", Encoding::Utf8Sig},  {"utf-8", Encoding::Utf8},
    {"cp1252", Encoding::Cp1252},      {"latin1", Encoding::Latin1},
    {"mac_roman", Encoding::MacRoman}, {"utf-16-le", Encoding::Utf16Le},
    {"utf-16-be", Encoding::Utf16Be},
};

}  // namespace

std::optional<Encoding> encoding_from_name(std::string_view name) {
    for (const auto& entry : NAMES) {
        if (entry.name == name)
            return entry.encoding;
    }
    // Matching is exact, including case: "UTF-8" finds nothing.
    return std::nullopt;
}

std::string_view encoding_name(Encoding encoding) {
    for (const auto& entry : NAMES) {
        if (entry.encoding == encoding)
            return entry.name;
    }
    // Only a value absent from the table gets here, and its name is empty.
    return {};
}

}  // namespace csv
