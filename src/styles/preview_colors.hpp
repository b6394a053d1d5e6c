// The preview's colours: a design's colour map (`header_bg`, `header_fg`, `row_norm`, `row_alt`,
// optionally `row_fg`) resolved for the appearance the window shows. A colour in a map is a
// string ("#RRGGBB", "#RGB", a colour name such as "white" or the X11 greys "gray86"/"grey86",
// or "transparent") or a [light, dark] pair of such strings.
// Pure functions; thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "styles/styles.hpp"

namespace styles {

enum class Appearance { Light, Dark };

// The map a design without `colors` is previewed with.
const nlohmann::ordered_json& DEFAULT_PREVIEW_COLORS();

// A colour as the preview shows it.
struct ShownColor {
    // The string picked for the appearance ("" when the value was no string): what the text
    // colour rule reads.
    std::string text;
    // The colour to paint; nothing for "transparent" (the view's own background shows).
    std::optional<std::uint32_t> rgb;
};

// 0xRRGGBB of a colour string, "#RRGGBB"/"#RGB" (either letter case) or a known colour name
// (letter case and blanks ignored); nothing otherwise, "transparent" included.
std::optional<std::uint32_t> parse_color(std::string_view text);

// The string a value shows in the appearance: the pair's member, or the value itself.
std::string pick_for_appearance(const nlohmann::ordered_json& value, Appearance appearance);

// The colour under `key` of `colors` (the record's map, or null for the default map). An
// unknown name, a value of another type or a missing key takes the default map's colour for the
// key, so the preview stays readable; "transparent" stays transparent.
ShownColor shown_color(const nlohmann::ordered_json& colors, std::string_view key,
                       Appearance appearance);

// The map the preview paints a record with: its `colors` when that is an object, else the
// default map.
const nlohmann::ordered_json& preview_colors_of(const StyleRecord& record);

// The text colour of a data row whose background shows `background` (the picked string):
// for "#RRGGBB", "black" when R*299 + G*587 + B*114 exceeds 130000, else "white"; for anything
// else the map's `row_fg` picked for the appearance, or "black" when the map has none.
std::string data_row_text_color(std::string_view background, const nlohmann::ordered_json& colors,
                                Appearance appearance);

}  // namespace styles
