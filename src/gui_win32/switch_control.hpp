// A switch: an owner-drawn button showing a track with a knob and its text beside it, on or off.
// A click reports BN_CLICKED to the parent, like any button, and the focus BN_SETFOCUS; the view
// decides what is saved and sets the position it then shows. Assistive technology reads it as a
// check box with its state. Window's thread only.
#pragma once

#include <windows.h>

namespace gui_win32 {

// A switch named `name` (a string literal), off.
HWND create_switch(HWND parent, const char* name, int id);

bool switch_on(HWND switch_control);
// Shows `on` (and tells assistive technology); no notification is sent.
void set_switch_on(HWND switch_control, bool on);

// The width and height the switch needs for its text in `font`.
SIZE switch_size(HWND switch_control, HFONT font);

// Paints the switch for WM_DRAWITEM on `parent_fill`.
void paint_switch(const DRAWITEMSTRUCT& item, HFONT font, COLORREF parent_fill, bool dark);

}  // namespace gui_win32
