// The frame of the dashboard's one-line entries, drawn by the window as the option menus' is: a
// flat border in the window's colours that turns to the accent colour while the entry has the
// focus, and the text in the middle of the entry's height, as the buttons' texts are beside it
// (a plain edit draws its line at the top of however tall it is made). Window's thread only.
#pragma once

#include <windows.h>

#include <string>

namespace gui_win32 {

// Frames the single-line edit `edit`, created without a border of its own, from now on. The
// band above and below the text is painted in the entry's fill and takes clicks as the text does.
void frame_entry(HWND edit);

// Shows `text` in the entry when it differs, from its end, as a line edit given a text does:
// of a long path, the file's name is what shows.
void set_entry_text(HWND edit, const std::string& text);

// Repaints the frame, after a change of appearance.
void repaint_entry_frame(HWND edit);

}  // namespace gui_win32
