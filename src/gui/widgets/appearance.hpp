// The dashboard's look: the Fusion style with a light and a dark palette, and the colours of the
// toolkit's built-in "blue" theme that widgets without colours of their own use.
// Main thread only.
#pragma once

#include <QPalette>
#include <QString>

#include "gui/widgets/colors.hpp"

namespace gui {

// Before any window exists.
void use_fusion_style();

QPalette light_palette();
QPalette dark_palette();

// Sets the application's palette for the effective mode.
void apply_palette(bool dark);

// Default button colours of the blue theme.
inline const ColorPair BUTTON_FILL{"#3B8ED0", "#1F6AA5"};
inline const ColorPair BUTTON_HOVER{"#36719F", "#144870"};
// The keyboard focus and a chosen radio button, in a blue that stands out from the window and
// from the panels in either appearance (at least 3:1).
inline const ColorPair FOCUS_COLOR{"#1F6AA5", "#3B8ED0"};
// The visible panel of a frame that keeps the toolkit's default colours.
inline const ColorPair PANEL_FILL{"gray86", "gray17"};

// A rounded button's style sheet; `object_name` names the button so that the rule reaches no
// other widget. The text is white or black by what reads on the fill and on the hover fill (at
// least 4.5:1); a ring in the text's colour shows the keyboard focus.
// A radio button's style sheet: a ring in the text's colour, a dot in FOCUS_COLOR when chosen,
// and the label underlined by a line in FOCUS_COLOR while it has the keyboard focus.
QString radio_style(const QString& object_name, bool dark);

QString button_style(const QString& object_name, const ColorPair& fill, const ColorPair& hover,
                     bool dark, int corner_radius = 6);

}  // namespace gui
