// The help view's illustration: a light and a dark picture shown at one size, the light picture's
// proportions at width 600. Main thread only (pixmaps).
#pragma once

#include <optional>
#include <string>

#include <QPixmap>
#include <QSize>

namespace gui {

struct ThemedImage {
    QPixmap light;
    QPixmap dark;
    QSize size;  // in the window's units
};

// Width 600; height the integer part of height x (600 / width), the ratio taken in double
// precision first (2980 x 596 gives 119, not 120). `width` must be positive.
QSize help_image_display_size(int width, int height);

// Both pictures at the display size of the light one, the dark one fitted whatever its own
// proportions, for a screen of the given pixel ratio. Nothing when either file is missing;
// throws std::runtime_error naming the file when one cannot be read as an image (an image without
// width or height counts as unreadable, and so does one that would be shown over 16384 high).
std::optional<ThemedImage> load_help_image(const std::string& light_path,
                                           const std::string& dark_path, qreal pixel_ratio = 1.0);

}  // namespace gui
