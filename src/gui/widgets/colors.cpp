#include "gui/widgets/colors.hpp"

#include "styles/preview_colors.hpp"

namespace gui {

std::optional<QColor> shown_color(const ColorPair& pair, bool dark) {
    const auto rgb = styles::parse_color(dark ? pair.dark : pair.light);
    if (!rgb) {
        return std::nullopt;
    }
    return QColor(QRgb(*rgb));
}

QString css_color(const ColorPair& pair, bool dark) {
    const auto color = shown_color(pair, dark);
    return color ? color->name() : QStringLiteral("transparent");
}

}  // namespace gui
