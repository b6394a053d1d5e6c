// A plain child window that holds controls: the sidebar, each view's frame and the preview's
// container. It paints its fill and hands its controls' notifications to the top-level window,
// which owns every rule of what they do. Window's thread only.
#pragma once

#include <windows.h>

namespace gui_win32 {

// A panel named `name` (a string literal) with its accessible name.
HWND create_panel(HWND parent, const char* name, const wchar_t* accessible_name);
void set_panel_fill(HWND panel, COLORREF fill);
COLORREF panel_fill(HWND panel);
// Rounds the panel's corners by `corner_radius` (at 96 DPI) at every size; the parent's fill
// shows in them.
void round_panel(HWND panel, int corner_radius);

// Sent by the edits of the dashboard to their parent as WM_COMMAND's notification code when the
// Return key is pressed in them (losing the focus is EN_KILLFOCUS).
inline constexpr WORD EN_RETURN_PRESSED = 0x7F00;

// Makes a single-line edit report the Return key as EN_RETURN_PRESSED.
void report_return_key(HWND edit);

}  // namespace gui_win32
