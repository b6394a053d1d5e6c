// Stand-ins for the start-up and colour functions the application layer is about to provide.
// Everything here goes once that layer is in place.
#pragma once

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/desktop.hpp"
#include "styles/styles.hpp"

namespace app {

// On Windows the answer is fixed. Elsewhere one non-empty variable is enough, so DISPLAY unset
// with WAYLAND_DISPLAY=wayland-0 gives true, while a variable set to an empty string counts as
// missing. getenv returns null for an unset name, hence the pointer test before each dereference.
inline bool display_available() {
#ifdef _WIN32
    return true;
#else
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
#endif
}

// run_dashboard passes the address of a local object here and passes nullptr before that object
// goes out of scope; keep the two calls paired.
inline void install_desktop(platform::Desktop* desktop) {
    platform::set_desktop(desktop);
}

}  // namespace app

namespace styles {

enum class Appearance { Light, Dark };

// text keeps the string that was chosen even when rgb came from a fallback. An empty rgb means
// transparent, not a failed parse.
struct ShownColor {
    std::string text;
    std::optional<std::uint32_t> rgb;
};

// Accepts # with exactly six hex digits, white, black, and gray or grey followed by a level up to
// 100, in either letter case. Other lengths such as #fff give nullopt.
inline std::optional<std::uint32_t> pending_parse_color(std::string_view text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        // tolower is undefined for negative char values, so the cast to unsigned char must stay
        // for non-ASCII input.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    if (text.size() == 7 && text[0] == '#') {
        std::uint32_t rgb = 0;
        for (char c : text.substr(1)) {
            if (hex(c) < 0)
                return std::nullopt;
            // Each digit shifts the earlier ones up by four bits: #0000ff ends at 15 * 16 + 15 =
            // 255.
            rgb = rgb * 16 + static_cast<std::uint32_t>(hex(c));
        }
        return rgb;
    }
    std::string name;
    for (char c : text)
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "white")
        return 0xFFFFFF;
    if (name == "black")
        return 0x000000;
    for (std::string_view prefix : {"gray", "grey"}) {
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
            int level = std::atoi(name.c_str() + prefix.size());
            if (level >= 0 && level <= 100) {
                // Scales 0..100 to 0..255 and repeats it in all three channels: gray20 gives 51,
                // or 0x33, and so 0x333333.
                auto v = static_cast<std::uint32_t>(std::lround(level * 2.55));
                return v << 16 | v << 8 | v;
            }
        }
    }
    return std::nullopt;
}

// A two-element array is read as light, then dark: ["white", "gray20"] in Dark gives 0x333333.
// Values that are not strings or do not parse take the colour of fallback_key, and an unlisted key
// ends in black.
inline ShownColor resolve_color(const nlohmann::ordered_json& value, Appearance appearance,
                                std::string_view fallback_key) {
    nlohmann::ordered_json shown = value;
    if (value.is_array() && value.size() == 2) {
        shown = value[appearance == Appearance::Dark ? 1 : 0];
    }
    if (shown.is_string()) {
        const auto text = shown.get<std::string>();
        if (text == "transparent")
            return {text, std::nullopt};
        if (auto rgb = pending_parse_color(text))
            return {text, rgb};
    }
    std::string text = shown.is_string() ? shown.get<std::string>() : std::string();
    if (fallback_key == "header_bg")
        return {text, 0x4F81BD};
    if (fallback_key == "row_alt")
        return {text, 0xDCE6F1};
    if (fallback_key == "header_fg" || fallback_key == "row_norm")
        return {text, 0xFFFFFF};
    return {text, 0x000000};
}

// A missing English name falls back to the German one, as does an unknown language; without a
// German string the result is empty.
inline std::string display_name(const styles::StyleRecord& record, std::string_view language) {
    const auto& own = language == "en" ? record.en : record.de;
    if (language == "en" || language == "de") {
        if (own.is_string())
            return own.get<std::string>();
    }
    return record.de.is_string() ? record.de.get<std::string>() : std::string();
}

// German names match in every language, so a name stored under German is still found in English.
// The first matching record wins, and the result points into the STYLES_DATA() collection, or is
// nullptr.
inline const styles::StyleRecord* find_style_by_display_name(std::string_view name,
                                                             std::string_view language) {
    for (const auto& record : styles::STYLES_DATA()) {
        const nlohmann::ordered_json* own = language == "en"   ? &record.en
                                            : language == "de" ? &record.de
                                                               : nullptr;
        if ((own && own->is_string() && own->get<std::string>() == name) ||
            (record.de.is_string() && record.de.get<std::string>() == name)) {
            return &record;
        }
    }
    return nullptr;
}

}  // namespace styles
