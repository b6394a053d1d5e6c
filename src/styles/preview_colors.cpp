/*
 * Turns the colour values of a design into numbers to paint and into a readable text colour. A
 * value passes through pick_for_appearance, which chooses the light or dark string, and then
 * parse_color, which tries hex notation, the name table and the numbered greys in that order.
 * shown_color joins these steps and falls back to the default map, while data_row_text_color works
 * on the string that was picked. The only shared state is the default map, built on first use and
 * not changed afterwards.
 */
#include "styles/preview_colors.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace styles {

namespace {

using Json = nlohmann::ordered_json;

// The name must be stored in lower case and without blanks, because parse_color folds its input
// before comparing.
struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};

// The X11 names a hand-written custom_style.json most likely uses (the desktop toolkit's names).
constexpr NamedColor NAMED_COLORS[] = {
    {"white", 0xFFFFFF},      {"black", 0x000000},       {"red", 0xFF0000},
    {"green", 0x00FF00},      {"blue", 0x0000FF},        {"yellow", 0xFFFF00},
    {"orange", 0xFFA500},     {"purple", 0xA020F0},      {"cyan", 0x00FFFF},
    {"magenta", 0xFF00FF},    {"pink", 0xFFC0CB},        {"brown", 0xA52A2A},
    {"gray", 0xBEBEBE},       {"grey", 0xBEBEBE},        {"lightgray", 0xD3D3D3},
    {"lightgrey", 0xD3D3D3},  {"darkgray", 0xA9A9A9},    {"darkgrey", 0xA9A9A9},
    {"silver", 0xC0C0C0},     {"navy", 0x000080},        {"navyblue", 0x000080},
    {"darkblue", 0x00008B},   {"lightblue", 0xADD8E6},   {"skyblue", 0x87CEEB},
    {"steelblue", 0x4682B4},  {"royalblue", 0x4169E1},   {"darkgreen", 0x006400},
    {"lightgreen", 0x90EE90}, {"forestgreen", 0x228B22}, {"darkred", 0x8B0000},
    {"maroon", 0xB03060},     {"gold", 0xFFD700},        {"beige", 0xF5F5DC},
    {"ivory", 0xFFFFF0},      {"teal", 0x008080},        {"olive", 0x808000},
    {"violet", 0xEE82EE},     {"indigo", 0x4B0082},      {"coral", 0xFF7F50},
    {"salmon", 0xFA8072},     {"tomato", 0xFF6347},      {"khaki", 0xF0E68C},
    {"whitesmoke", 0xF5F5F5}, {"gainsboro", 0xDCDCDC},   {"dimgray", 0x696969},
    {"dimgrey", 0x696969},    {"slategray", 0x708090},   {"slategrey", 0x708090},
};

// Lower-cases the text and drops spaces, so "Light Gray" becomes "lightgray"; tabs are kept. The
// cast to unsigned char is needed because std::tolower is undefined for negative values.
std::string folded(std::string_view text) {
    std::string result;
    for (const char c : text) {
        if (c != ' ') {
            result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return result;
}

// The whole text must be hexadecimal digits: an empty text, a sign, a "0x" prefix or a leftover
// character gives nothing. Callers check the length, so the value cannot overflow.
std::optional<std::uint32_t> hex_value(std::string_view digits) {
    std::uint32_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

// "gray0" .. "gray100" (and "grey"): N percent of white.
std::optional<std::uint32_t> x11_grey(std::string_view name) {
    for (const std::string_view prefix : {std::string_view("gray"), std::string_view("grey")}) {
        // The bare prefix is not accepted here; "gray" and "grey" have their own table entries.
        if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) {
            const auto digits = name.substr(prefix.size());
            unsigned percent = 0;
            const auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), percent);
            if (error != std::errc() || end != digits.data() + digits.size() || percent > 100) {
                return std::nullopt;
            }
            // As X11 computes them (gray50 is 127, gray90 229): the product in floating point.
            const auto level = static_cast<std::uint32_t>(std::lround(percent * 2.55));
            // The same level fills all three channels: gray86 gives 219 (0xDB), hence 0xDBDBDB.
            return level << 16 | level << 8 | level;
        }
    }
    return std::nullopt;
}

}  // namespace

const Json& DEFAULT_PREVIEW_COLORS() {
    // Allocated once and never destroyed, so references to it stay valid until the process ends.
    static const Json& colors = *new Json{{"header_bg", "#4F81BD"},
                                          {"header_fg", "#FFFFFF"},
                                          {"row_norm", "#FFFFFF"},
                                          {"row_alt", "#DCE6F1"}};
    return colors;
}

std::optional<std::uint32_t> parse_color(std::string_view text) {
    if (!text.empty() && text.front() == '#') {
        const auto digits = text.substr(1);
        if (digits.size() == 6) {
            return hex_value(digits);
        }
        if (digits.size() == 3) {
            const auto short_form = hex_value(digits);
            if (!short_form) {
                return std::nullopt;
            }
            std::uint32_t rgb = 0;
            // Doubles each digit, highest first: "#1AF" adds 0x11, then 0xAA, then 0xFF, giving
            // 0x11AAFF.
            for (int shift = 8; shift >= 0; shift -= 4) {
                const std::uint32_t nibble = (*short_form >> shift) & 0xF;
                rgb = rgb << 8 | (nibble << 4 | nibble);
            }
            return rgb;
        }
        return std::nullopt;
    }
    const std::string name = folded(text);
    for (const auto& named : NAMED_COLORS) {
        if (named.name == name) {
            return named.rgb;
        }
    }
    return x11_grey(name);
}

// Only an array of exactly two elements counts as a pair. An array of another length, or a picked
// element that is no string, gives "".
std::string pick_for_appearance(const Json& value, Appearance appearance) {
    const Json* picked = &value;
    if (value.is_array() && value.size() == 2) {
        picked = &value[appearance == Appearance::Dark ? 1 : 0];
    }
    return picked->is_string() ? picked->get<std::string>() : std::string();
}

// `text` keeps the picked string even when it cannot be parsed and `rgb` comes from the default
// map, so the two may describe different colours. With a null `colors`, `text` is empty and the
// default applies.
ShownColor shown_color(const Json& colors, std::string_view key, Appearance appearance) {
    ShownColor shown;
    if (colors.is_object()) {
        const auto found = colors.find(std::string(key));
        if (found != colors.end()) {
            shown.text = pick_for_appearance(*found, appearance);
        }
    }
    if (folded(shown.text) == "transparent") {
        return shown;
    }
    shown.rgb = parse_color(shown.text);
    if (!shown.rgb) {
        const auto& fallback = DEFAULT_PREVIEW_COLORS();
        const auto found = fallback.find(std::string(key));
        // A key the default map lacks, such as "row_fg", ends as black.
        shown.rgb = parse_color(found != fallback.end() ? found->get<std::string>() : "black");
    }
    return shown;
}

// The reference may point into `record`, which must then outlive its use.
const Json& preview_colors_of(const StyleRecord& record) {
    return record.colors.is_object() ? record.colors : DEFAULT_PREVIEW_COLORS();
}

std::string data_row_text_color(std::string_view background, const Json& colors,
                                Appearance appearance) {
    if (background.size() == 7 && background.front() == '#') {
        if (const auto rgb = hex_value(background.substr(1))) {
            const std::uint32_t red = *rgb >> 16, green = (*rgb >> 8) & 0xFF, blue = *rgb & 0xFF;
            // The weights add up to 1000, so a grey of level 130 gives exactly 130000 and still
            // gets white text. "#DCE6F1" gives 65780 + 135010 + 27474 = 228264, hence black.
            return red * 299 + green * 587 + blue * 114 > 130000 ? "black" : "white";
        }
    }
    if (colors.is_object()) {
        const auto found = colors.find("row_fg");
        if (found != colors.end()) {
            const std::string row_fg = pick_for_appearance(*found, appearance);
            if (!row_fg.empty()) {
                return row_fg;
            }
        }
    }
    return "black";
}

}  // namespace styles
