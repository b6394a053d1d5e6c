#include "gui_win32/entry_frame.hpp"

#include <commctrl.h>

#include <algorithm>

#include "gui_win32/controls.hpp"

namespace gui_win32 {

namespace {

constexpr UINT_PTR SUBCLASS_ID = 5;
constexpr const wchar_t* TOP_PROPERTY = L"orvanta.entry_top";
constexpr const wchar_t* BOTTOM_PROPERTY = L"orvanta.entry_bottom";

int line_height(HWND edit) {
    HDC dc = GetDC(edit);
    HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(edit, dc);
    // The edit keeps a pixel above and below its line.
    return metrics.tmHeight + 2;
}

int border_width(HWND edit) {
    return std::max(1, scaled(edit, 1));
}

int band(HWND edit, const wchar_t* which) {
    return static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(edit, which)));
}

void paint_frame(HWND edit) {
    RECT window;
    GetWindowRect(edit, &window);
    OffsetRect(&window, -window.left, -window.top);
    HDC dc = GetWindowDC(edit);
    // The parent gives the entry's fill, which follows the appearance.
    auto fill = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(edit), WM_CTLCOLOREDIT,
                                                      reinterpret_cast<WPARAM>(dc),
                                                      reinterpret_cast<LPARAM>(edit)));
    if (fill == nullptr) {
        fill = GetSysColorBrush(COLOR_WINDOW);
    }
    const int border = border_width(edit);
    const int top = band(edit, TOP_PROPERTY);
    const int bottom = band(edit, BOTTOM_PROPERTY);
    const RECT above{border, border, window.right - border, border + top};
    const RECT below{border, window.bottom - border - bottom, window.right - border,
                     window.bottom - border};
    FillRect(dc, &above, fill);
    FillRect(dc, &below, fill);
    // The entry's fill tells the appearance.
    LOGBRUSH fill_facts{};
    GetObjectW(fill, sizeof fill_facts, &fill_facts);
    const bool dark = fill_facts.lbColor == ENTRY_FILL.in(true);
    HBRUSH frame = CreateSolidBrush(GetFocus() == edit ? rgb(ACCENT) : ENTRY_BORDER.in(dark));
    for (int inset = 0; inset < border; ++inset) {
        RECT ring = window;
        InflateRect(&ring, -inset, -inset);
        FrameRect(dc, &ring, frame);
    }
    DeleteObject(frame);
    ReleaseDC(edit, dc);
}

LRESULT CALLBACK entry_procedure(HWND edit, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                 DWORD_PTR) {
    switch (message) {
        case WM_NCCALCSIZE: {
            const LRESULT result = DefSubclassProc(edit, message, wparam, lparam);
            RECT& area = wparam != FALSE ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam)->rgrc[0]
                                         : *reinterpret_cast<RECT*>(lparam);
            const int border = border_width(edit);
            InflateRect(&area, -border, -border);
            const int spare = (area.bottom - area.top) - line_height(edit);
            const int top = spare > 0 ? spare / 2 : 0;
            const int bottom = spare > 0 ? spare - top : 0;
            area.top += top;
            area.bottom -= bottom;
            SetPropW(edit, TOP_PROPERTY, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(top)));
            SetPropW(edit, BOTTOM_PROPERTY, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(bottom)));
            return result;
        }
        case WM_NCPAINT:
            paint_frame(edit);
            return 0;
        case WM_NCHITTEST: {
            // The bands are part of the entry to the mouse: a click there puts the caret in.
            const LRESULT hit = DefSubclassProc(edit, message, wparam, lparam);
            return hit == HTBORDER || hit == HTNOWHERE ? HTCLIENT : hit;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            const LRESULT result = DefSubclassProc(edit, message, wparam, lparam);
            repaint_entry_frame(edit);
            return result;
        }
        case WM_SETFONT: {
            const LRESULT result = DefSubclassProc(edit, message, wparam, lparam);
            SetWindowPos(
                edit, nullptr, 0, 0, 0, 0,
                SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            return result;
        }
        case WM_NCDESTROY:
            RemovePropW(edit, TOP_PROPERTY);
            RemovePropW(edit, BOTTOM_PROPERTY);
            RemoveWindowSubclass(edit, entry_procedure, SUBCLASS_ID);
            break;
        default:
            break;
    }
    return DefSubclassProc(edit, message, wparam, lparam);
}

}  // namespace

void frame_entry(HWND edit) {
    SetWindowSubclass(edit, entry_procedure, SUBCLASS_ID, 0);
    SetWindowPos(edit, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void set_entry_text(HWND edit, const std::string& text) {
    const std::wstring shown = wide(text);
    if (window_text(edit) == shown) {
        return;
    }
    SetWindowTextW(edit, shown.c_str());
    const auto end = static_cast<WPARAM>(shown.size());
    SendMessageW(edit, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

void repaint_entry_frame(HWND edit) {
    RedrawWindow(edit, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

}  // namespace gui_win32
