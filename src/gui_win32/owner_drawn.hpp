// Buttons painted by the window: a fill, a fill under the mouse, a text colour. The navigation
// buttons, the clear, browse and convert buttons use them. Window's thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

namespace gui_win32 {

struct ButtonLook {
    std::optional<COLORREF> fill;  // nothing: the parent's colour shows through
    COLORREF hover_fill = 0;
    COLORREF text = 0;
    COLORREF parent_fill = 0;
    HFONT font = nullptr;
    bool align_left = false;
    // A disabled button: nothing keeps its own fill and greys its text.
    std::optional<COLORREF> disabled_fill;
    COLORREF disabled_text = RGB(0x80, 0x80, 0x80);
    int corner_radius = 0;  // at 96 DPI; the corners show the parent's colour
};

// The greyed fill and text of a disabled view button, light or dark.
void use_disabled_colors(ButtonLook& look, bool dark);

// What a button of a view does, which its colour tells: the theme's plain blue, the accent of
// a view's main action, a warning (removing entries) or danger (emptying).
enum class ButtonRole { Plain, Accent, Warning, Danger };

// Every view's buttons share one look: rounded, white text where it reads on the fill (dark text
// on the light ones), greyed when disabled, the fill of their role on the view's fill.
inline constexpr int VIEW_BUTTON_CORNER_RADIUS = 6;
ButtonLook view_button_look(ButtonRole role, bool dark, HFONT font);

// Makes `button` (created with BS_OWNERDRAW) repaint when the mouse enters or leaves it.
void track_hover(HWND button);
bool is_hovered(HWND button);

// `preferred`, or where it does not read well enough on `fill`, white or near-black.
COLORREF text_colour_on(COLORREF fill, COLORREF preferred);

// Paints an owner-drawn button for WM_DRAWITEM; its text reads on the fill it shows.
void paint_button(const DRAWITEMSTRUCT& item, const ButtonLook& look);

}  // namespace gui_win32
