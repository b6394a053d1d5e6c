// Colours as the dashboard's tables give them: a single colour string or a (light, dark) pair,
// where a string is "#RRGGBB", a colour name (X11 grey levels such as "gray86" included) or
// "transparent". Resolution goes through the style catalogue's colour rules, so the window and
// the preview read names alike. Pure functions; thread-safe.
#pragma once

#include <optional>
#include <string>

#include <QColor>
#include <QString>

namespace gui {

struct ColorPair {
    std::string light;
    std::string dark;
};

inline ColorPair same_in_both(const std::string& color) {
    return {color, color};
}

// The member for the appearance; nullopt for "transparent".
std::optional<QColor> shown_color(const ColorPair& pair, bool dark);

// For style sheets: "transparent" or "#rrggbb".
QString css_color(const ColorPair& pair, bool dark);

// For style sheets: white where it reads on the pair's colour for the appearance, otherwise the
// dark text (dashboard::text_colour_on); `behind` stands in for a transparent fill.
QString css_text_on(const ColorPair& fill, bool dark, const QColor& behind);

}  // namespace gui
