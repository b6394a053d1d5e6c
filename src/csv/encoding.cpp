#include "csv/encoding.hpp"

namespace csv {

namespace {

struct Named {
    std::string_view name;
    Encoding encoding;
};

constexpr Named kNames[] = {
    {"utf-8-sig", Encoding::kUtf8Sig},  {"utf-8", Encoding::kUtf8},
    {"cp1252", Encoding::kCp1252},      {"latin1", Encoding::kLatin1},
    {"mac_roman", Encoding::kMacRoman},
};

}  // namespace

std::optional<Encoding> encoding_from_name(std::string_view name) {
    for (const auto& entry : kNames) {
        if (entry.name == name)
            return entry.encoding;
    }
    return std::nullopt;
}

std::string_view encoding_name(Encoding encoding) {
    for (const auto& entry : kNames) {
        if (entry.encoding == encoding)
            return entry.name;
    }
    return {};
}

}  // namespace csv
