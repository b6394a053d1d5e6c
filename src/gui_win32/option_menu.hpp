// An option menu: a drop-down list that shows a value of its own, which need not be one of its
// entries (a stored "Auto" before any entry was chosen, or a label of the other language). It
// changes only when the user picks an entry from the opened list, or with the keyboard while it
// has the focus; the mouse wheel scrolls the page under it instead. Its window text and its
// accessible value are the value it shows. The closed menu is painted flat in the window's
// colours, the same on every Windows version. Window's thread only.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace gui_win32 {

// A menu named `name` (a string literal) in `font`; items are `item_height` pixels high.
HWND create_option_menu(HWND parent, const char* name, int id, HFONT font, int item_height);

// Replaces the entries; the value shown stays.
void set_menu_entries(HWND menu, const std::vector<std::string>& entries);
std::vector<std::string> menu_entries(HWND menu);

// Shows `value` (selecting the entry of that text, if any); no notification is sent.
void show_menu_value(HWND menu, const std::string& value);
std::string menu_value(HWND menu);

// Paints the closed menu in the colours of the dark or the light appearance.
void set_menu_dark(HWND menu, bool dark);

// For the menu's WM_COMMAND notification `code`: the entry the user has just chosen, when it
// differs from the value shown. A dismissed list goes back to the value shown.
std::optional<std::string> chosen_entry(HWND menu, int code);

// Paints an entry, or the value shown in the closed menu, for WM_DRAWITEM.
void paint_menu_item(const DRAWITEMSTRUCT& item, bool dark);

}  // namespace gui_win32
