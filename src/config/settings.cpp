/*
 * Reads single values out of the settings JSON, testing presence and type before each conversion
 * so that an unexpected value yields the fallback instead of an exception. Both accessors rely on
 * setting_present before they index.
 */
#include "config/settings.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace config {

namespace {

std::string normalized_word(const std::string& text) {
    auto begin = text.find_first_not_of(" \t\r\n");
    auto end = text.find_last_not_of(" \t\r\n");
    // Text of blanks alone becomes empty, which setting_bool reads as false; " Ja " becomes "ja"
    // and reads as true.
    std::string word =
        begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
    // The unsigned char parameter keeps bytes from 0x80 up from reaching tolower as negative
    // values, which would be undefined.
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return word;
}

}  // namespace

bool setting_present(const Settings& settings, std::string_view key) {
    return settings.is_object() && settings.contains(key);
}

bool setting_bool(const Settings& settings, std::string_view key, bool fallback) {
    if (!setting_present(settings, key)) {
        return fallback;
    }
    // Indexing a const JSON object with a missing key is undefined, so the presence check has to
    // come first.
    const auto& value = settings[std::string(key)];
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_number()) {
        return value.get<double>() != 0.0;
    }
    if (value.is_string()) {
        static constexpr std::array<std::string_view, 5> truthy{"true", "1", "yes", "on", "ja"};
        static constexpr std::array<std::string_view, 6> falsy{"false", "0",    "no",
                                                               "off",   "nein", ""};
        auto word = normalized_word(value.get<std::string>());
        if (std::find(truthy.begin(), truthy.end(), word) != truthy.end()) {
            return true;
        }
        if (std::find(falsy.begin(), falsy.end(), word) != falsy.end()) {
            return false;
        }
    }
    // Null, arrays, objects and unlisted words such as "maybe" end here.
    return fallback;
}

std::string setting_text(const Settings& settings, std::string_view key,
                         std::string_view fallback) {
    if (setting_present(settings, key)) {
        const auto& value = settings[std::string(key)];
        if (value.is_string()) {
            return value.get<std::string>();
        }
    }
    return std::string(fallback);
}

}  // namespace config
