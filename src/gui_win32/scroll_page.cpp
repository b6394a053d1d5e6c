#include "gui_win32/scroll_page.hpp"

#include <algorithm>

#include "gui_win32/controls.hpp"
#include "gui_win32/panel.hpp"

namespace gui_win32 {

namespace {

constexpr const wchar_t* PAGE_CLASS = L"OrvantaScrollPage";
constexpr int LINE = 40;  // pixels at 96 DPI per scroll bar arrow step

void scroll_to(HWND frame, int position) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(frame, SB_VERT, &info);
    const int last = std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
    position = std::clamp(position, 0, last);
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(frame, SB_VERT, &info, TRUE);
    HWND content = GetWindow(frame, GW_CHILD);
    if (content != nullptr) {
        SetWindowPos(content, nullptr, 0, -position, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

int position_of(HWND frame) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    GetScrollInfo(frame, SB_VERT, &info);
    return info.nPos;
}

LRESULT CALLBACK page_procedure(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_ERASEBKGND: {
            RECT area;
            GetClientRect(frame, &area);
            HBRUSH brush = CreateSolidBrush(panel_fill(frame));
            FillRect(reinterpret_cast<HDC>(wparam), &area, brush);
            DeleteObject(brush);
            return 1;
        }
        case WM_MOUSEWHEEL: {
            const int notches = GET_WHEEL_DELTA_WPARAM(wparam);
            UINT lines = 3;
            SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
            const int step = scaled(frame, 20) * static_cast<int>(lines);
            scroll_to(frame, position_of(frame) - notches * step / WHEEL_DELTA);
            return 0;
        }
        case WM_VSCROLL: {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_ALL;
            GetScrollInfo(frame, SB_VERT, &info);
            int position = info.nPos;
            switch (LOWORD(wparam)) {
                case SB_LINEUP:
                    position -= scaled(frame, LINE);
                    break;
                case SB_LINEDOWN:
                    position += scaled(frame, LINE);
                    break;
                case SB_PAGEUP:
                    position -= static_cast<int>(info.nPage);
                    break;
                case SB_PAGEDOWN:
                    position += static_cast<int>(info.nPage);
                    break;
                case SB_THUMBTRACK:
                case SB_THUMBPOSITION:
                    position = info.nTrackPos;
                    break;
                case SB_TOP:
                    position = 0;
                    break;
                case SB_BOTTOM:
                    position = info.nMax;
                    break;
                default:
                    break;
            }
            scroll_to(frame, position);
            return 0;
        }
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_DRAWITEM:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORLISTBOX:
            return SendMessageW(GetAncestor(frame, GA_ROOT), message, wparam, lparam);
        default:
            return DefWindowProcW(frame, message, wparam, lparam);
    }
}

}  // namespace

ScrollPage create_scroll_page(HWND parent, const char* name, const char* content_name) {
    static const ATOM registered = register_window_class(PAGE_CLASS, page_procedure);
    (void)registered;
    ScrollPage page;
    // WS_EX_CONTROLPARENT: the Tab key walks into the page's controls.
    page.frame = create_control(parent, PAGE_CLASS, name, WS_CLIPCHILDREN | WS_VSCROLL, 0, L"",
                                WS_EX_CONTROLPARENT);
    page.content = create_panel(page.frame, content_name, L"");
    return page;
}

void set_page_extent(const ScrollPage& page, int content_height) {
    RECT area;
    GetClientRect(page.frame, &area);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = std::max(0, content_height - 1);
    info.nPage = static_cast<UINT>(std::max(0L, area.bottom));
    SetScrollInfo(page.frame, SB_VERT, &info, TRUE);
    // The scroll bar may have come or gone: the width is taken after it.
    GetClientRect(page.frame, &area);
    SetWindowPos(page.content, nullptr, 0, -position_of(page.frame), area.right,
                 std::max(content_height, static_cast<int>(area.bottom)),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    scroll_to(page.frame, position_of(page.frame));
}

void scroll_into_view(const ScrollPage& page, HWND control) {
    RECT shown;
    GetClientRect(page.frame, &shown);
    RECT bounds;
    GetWindowRect(control, &bounds);
    MapWindowPoints(HWND_DESKTOP, page.frame, reinterpret_cast<POINT*>(&bounds), 2);
    int position = position_of(page.frame);
    if (bounds.bottom > shown.bottom) {
        position += bounds.bottom - shown.bottom;
        bounds.top -= bounds.bottom - shown.bottom;
    }
    if (bounds.top < 0) {
        position += bounds.top;
    }
    scroll_to(page.frame, position);
}

int page_position(const ScrollPage& page) {
    return position_of(page.frame);
}

}  // namespace gui_win32
