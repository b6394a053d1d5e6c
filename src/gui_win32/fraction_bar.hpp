// The progress bars of the batch and merge views: a common-controls progress bar (so assistive
// technology reads its value as it reads any other) painted flat and rounded, 8 px high, in the
// view's colour over a grey track. Window's thread only.
#pragma once

#include <windows.h>

#include "gui_win32/controls.hpp"

namespace gui_win32 {

// The bar's range: a fraction of 1 is this position.
inline constexpr int FRACTION_STEPS = 10000;

// A bar named `name` (a string literal) at 0.
HWND create_fraction_bar(HWND parent, const char* name, ColorPair fill);
// 0 to 1; values outside are clamped.
void set_fraction(HWND bar, double fraction);
void set_fraction_dark(HWND bar, bool dark);

}  // namespace gui_win32
