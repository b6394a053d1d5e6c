#pragma once

#include <string_view>

namespace config {

inline constexpr std::string_view APP_VERSION = "2.0.0";
inline constexpr std::string_view APP_ID_PREFIX = "tolvask.orvanta.converter.";

}  // namespace config
