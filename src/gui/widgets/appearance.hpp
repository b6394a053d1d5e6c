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
inline const ColorPair BUTTON_TEXT{"#FFFFFF", "#DCE4EE"};
// The visible panel of a frame that keeps the toolkit's default colours.
inline const ColorPair PANEL_FILL{"gray86", "gray17"};

// A rounded button's style sheet; `selector` names the button (its objectName) so that the rule
// reaches no other widget.
QString button_style(const QString& object_name, const ColorPair& fill, const ColorPair& hover,
                     const ColorPair& text, bool dark, int corner_radius = 6);

}  // namespace gui
