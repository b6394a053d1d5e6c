// The room a text takes in a font, for laying out labels and buttons by their texts. Line breaks
// in the text count. Window's thread only.
#pragma once

#include <windows.h>

#include <string>

namespace gui_win32 {

SIZE text_extent(HWND control, HFONT font, const std::wstring& text);

// The control's own window text in `font`.
SIZE text_extent(HWND control, HFONT font);

}  // namespace gui_win32
