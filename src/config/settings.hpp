// The settings dictionary: the content of config.json, keys in file order, values as JSON.
// Values normally are strings and booleans, but a hand-edited file can hold anything, so every
// reader goes through the accessors below, which never throw on an unexpected type.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace config {

using Settings = nlohmann::ordered_json;

// A boolean setting. true/false as stored; the strings "true", "1", "yes", "on", "ja" and
// "false", "0", "no", "off", "nein", "" (any letter case, blanks around ignored) read as the
// boolean they name; a number reads as "not zero". Absent keys, null and everything else read
// as fallback.
bool setting_bool(const Settings& settings, std::string_view key, bool fallback);

// A text setting. Strings as stored; absent keys, null and every other type read as fallback.
std::string setting_text(const Settings& settings, std::string_view key, std::string_view fallback);

// Whether the key is present at all (with any value).
bool setting_present(const Settings& settings, std::string_view key);

}  // namespace config
