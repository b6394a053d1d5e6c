#include "gui_win32/fraction_bar.hpp"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "gui_win32/panel.hpp"

namespace gui_win32 {

namespace {

constexpr ColorPair TRACK{0x939BA2, 0x4A4D50};
constexpr UINT_PTR SUBCLASS_ID = 3;
constexpr const wchar_t* LOOK_PROPERTY = L"orvanta.bar_look";

struct BarLook {
    ColorPair fill;
    bool dark = false;
};

void fill_rounded(HDC dc, const RECT& area, COLORREF color) {
    if (area.right <= area.left) {
        return;
    }
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
    const int radius = area.bottom - area.top;
    // A null pen draws one pixel short on the right and bottom.
    RoundRect(dc, area.left, area.top, area.right + 1, area.bottom + 1, radius, radius);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    DeleteObject(brush);
}

void paint(HWND bar, const BarLook& look) {
    PAINTSTRUCT paint_info;
    HDC dc = BeginPaint(bar, &paint_info);
    RECT area;
    GetClientRect(bar, &area);
    HBRUSH parent = CreateSolidBrush(panel_fill(GetParent(bar)));
    FillRect(dc, &area, parent);
    DeleteObject(parent);
    fill_rounded(dc, area, TRACK.in(look.dark));
    const auto position = SendMessageW(bar, PBM_GETPOS, 0, 0);
    RECT done = area;
    done.right =
        area.left + MulDiv(area.right - area.left, static_cast<int>(position), FRACTION_STEPS);
    fill_rounded(dc, done, look.fill.in(look.dark));
    EndPaint(bar, &paint_info);
}

LRESULT CALLBACK bar_procedure(HWND bar, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                               DWORD_PTR data) {
    auto* look = reinterpret_cast<BarLook*>(data);
    switch (message) {
        case WM_PAINT:
            paint(bar, *look);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_NCDESTROY:
            RemoveWindowSubclass(bar, bar_procedure, SUBCLASS_ID);
            RemovePropW(bar, LOOK_PROPERTY);
            delete look;
            break;
        default:
            break;
    }
    return DefSubclassProc(bar, message, wparam, lparam);
}

}  // namespace

HWND create_fraction_bar(HWND parent, const char* name, ColorPair fill) {
    static const bool registered = [] {
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_PROGRESS_CLASS};
        return InitCommonControlsEx(&classes) != FALSE;
    }();
    (void)registered;
    HWND bar = create_control(parent, PROGRESS_CLASSW, name, PBS_SMOOTH, 0);
    SendMessageW(bar, PBM_SETRANGE32, 0, FRACTION_STEPS);
    SendMessageW(bar, PBM_SETPOS, 0, 0);
    auto* look = new BarLook{fill, false};
    SetPropW(bar, LOOK_PROPERTY, look);
    SetWindowSubclass(bar, bar_procedure, SUBCLASS_ID, reinterpret_cast<DWORD_PTR>(look));
    return bar;
}

void set_fraction(HWND bar, double fraction) {
    const auto position =
        static_cast<WPARAM>(std::lround(std::clamp(fraction, 0.0, 1.0) * FRACTION_STEPS));
    if (static_cast<WPARAM>(SendMessageW(bar, PBM_GETPOS, 0, 0)) != position) {
        SendMessageW(bar, PBM_SETPOS, position, 0);
        InvalidateRect(bar, nullptr, FALSE);
    }
}

void set_fraction_dark(HWND bar, bool dark) {
    if (auto* look = static_cast<BarLook*>(GetPropW(bar, LOOK_PROPERTY))) {
        look->dark = dark;
        InvalidateRect(bar, nullptr, FALSE);
    }
}

}  // namespace gui_win32
