// A scrollable page: a frame with a vertical scroll bar whose one child, the content panel, is
// as tall as what it holds and moves under the frame. The mouse wheel anywhere on the page
// scrolls it. Notifications of the content's controls reach the top-level window as a panel's
// do. Window's thread only.
#pragma once

#include <windows.h>

namespace gui_win32 {

struct ScrollPage {
    HWND frame = nullptr;
    HWND content = nullptr;
};

// A page named `name` whose content panel is named `content_name` (string literals).
ScrollPage create_scroll_page(HWND parent, const char* name, const char* content_name);

// Sizes the content to the frame's width and `content_height`, sets the scroll bar to match and
// keeps the position where it still fits.
void set_page_extent(const ScrollPage& page, int content_height);

// Scrolls the page as little as it takes to show `control` (one of the content's descendants)
// whole, or its top where it is taller than the page: the control that gets the focus is seen.
void scroll_into_view(const ScrollPage& page, HWND control);

// The page's scroll position in pixels (0 at the top).
int page_position(const ScrollPage& page);

}  // namespace gui_win32
