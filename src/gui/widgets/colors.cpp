#include "gui/widgets/colors.hpp"

#include "dashboard/text_contrast.hpp"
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

QString css_text_on(const ColorPair& fill, bool dark, const QColor& behind) {
    const QColor shown = shown_color(fill, dark).value_or(behind);
    const std::uint32_t rgb = shown.rgb() & 0xFFFFFF;
    return QColor(QRgb(dashboard::text_colour_on(rgb, dashboard::LIGHT_TEXT))).name();
}

}  // namespace gui
