/*
 * Picks the light or dark side of a colour pair, as a QColor or as style sheet text; a side that
 * resolves to no rgb value gives nullopt, and from that "transparent".
 */
#include "gui/colors.hpp"

#include "gui/pending_app_layer.hpp"

namespace gui {

std::optional<QColor> shown_color(const ColorPair& pair, bool dark) {
    const auto shown =
        styles::resolve_color(nlohmann::ordered_json::array({pair.light, pair.dark}),
                              dark ? styles::Appearance::Dark : styles::Appearance::Light, "");
    if (!shown.rgb) {
        return std::nullopt;
    }
    return QColor(QRgb(*shown.rgb));
}

QString css_color(const ColorPair& pair, bool dark) {
    const auto color = shown_color(pair, dark);
    return color ? color->name() : QStringLiteral("transparent");
}

}  // namespace gui
