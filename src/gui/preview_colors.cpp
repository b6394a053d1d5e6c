#include "gui/preview_colors.hpp"

#include "gui/pending_app_layer.hpp"

namespace gui {

namespace {

using json = nlohmann::ordered_json;

const json& default_color_map() {
    static const json map = {
        {"header_bg", "#4F81BD"},
        {"header_fg", "#FFFFFF"},
        {"row_norm", "#FFFFFF"},
        {"row_alt", "#DCE6F1"},
    };
    return map;
}

styles::Appearance appearance(bool dark) {
    return dark ? styles::Appearance::Dark : styles::Appearance::Light;
}

std::optional<QColor> concrete(const json& value, bool dark, const char* key) {
    const auto shown = styles::resolve_color(value, appearance(dark), key);
    if (!shown.rgb) {
        return std::nullopt;
    }
    return QColor(QRgb(*shown.rgb));
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

const json& entry(const json& map, const char* key) {
    static const json absent;
    auto found = map.find(key);
    return found == map.end() ? absent : *found;
}

}  // namespace

const json& preview_color_map(const json& colors) {
    return colors.is_object() ? colors : default_color_map();
}

std::optional<std::string> text_color_for_background(const json& background, bool dark) {
    const json& shown =
        background.is_array() && background.size() == 2 ? background[dark ? 1 : 0] : background;
    if (!shown.is_string()) {
        return std::nullopt;
    }
    const auto& text = shown.get_ref<const std::string&>();
    if (text.size() != 7 || text[0] != '#') {
        return std::nullopt;
    }
    int channels[3];
    for (int i = 0; i < 3; ++i) {
        const int high = hex_digit(text[1 + 2 * i]);
        const int low = hex_digit(text[2 + 2 * i]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        channels[i] = high * 16 + low;
    }
    const int weighted = channels[0] * 299 + channels[1] * 587 + channels[2] * 114;
    return weighted > 130000 ? "black" : "white";
}

RowColors preview_row_colors(const json& color_map, int row, bool dark) {
    if (row == 0) {
        const auto text = concrete(entry(color_map, "header_fg"), dark, "header_fg");
        return {concrete(entry(color_map, "header_bg"), dark, "header_bg"),
                text.value_or(QColor(Qt::white))};
    }
    const char* key = row % 2 == 1 ? "row_norm" : "row_alt";
    const json& background = entry(color_map, key);
    RowColors colors{concrete(background, dark, key), QColor(Qt::black)};
    if (auto name = text_color_for_background(background, dark)) {
        colors.text = *name == "black" ? QColor(Qt::black) : QColor(Qt::white);
    } else if (color_map.contains("row_fg")) {
        colors.text = concrete(entry(color_map, "row_fg"), dark, "row_fg").value_or(Qt::black);
    }
    return colors;
}

}  // namespace gui
