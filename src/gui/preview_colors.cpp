/*
 * Resolves a design's colour map for one row and the light or dark mode, and converts the result
 * to Qt colours; a background may stay transparent, while text ends in white or black when no
 * colour results.
 */
#include "gui/preview_colors.hpp"

#include "styles/preview_colors.hpp"

namespace gui {

namespace {

using json = nlohmann::ordered_json;

styles::Appearance appearance(bool dark) {
    return dark ? styles::Appearance::Dark : styles::Appearance::Light;
}

std::optional<QColor> painted(const styles::ShownColor& shown) {
    if (!shown.rgb) {
        return std::nullopt;
    }
    // The QRgb constructor ignores alpha, so a plain 0xRRGGBB value comes out opaque.
    return QColor(QRgb(*shown.rgb));
}

}  // namespace

// Returns a reference to the argument itself when it is an object, so the argument must outlive
// the result.
const json& preview_color_map(const json& colors) {
    return colors.is_object() ? colors : styles::DEFAULT_PREVIEW_COLORS();
}

RowColors preview_row_colors(const json& color_map, int row, bool dark) {
    const auto mode = appearance(dark);
    if (row == 0) {
        const auto text = painted(styles::shown_color(color_map, "header_fg", mode));
        return {painted(styles::shown_color(color_map, "header_bg", mode)),
                text.value_or(QColor(Qt::white))};
    }
    const char* key = row % 2 == 1 ? "row_norm" : "row_alt";
    const auto background = styles::shown_color(color_map, key, mode);
    const auto text_rgb =
        styles::parse_color(styles::data_row_text_color(background.text, color_map, mode));
    return {painted(background), text_rgb ? QColor(QRgb(*text_rgb)) : QColor(Qt::black)};
}

}  // namespace gui
