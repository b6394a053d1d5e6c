#include "gui_win32/switch_control.hpp"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "gui_win32/accessible.hpp"
#include "gui_win32/controls.hpp"
#include "gui_win32/owner_drawn.hpp"

namespace gui_win32 {

namespace {

constexpr const wchar_t* ON_PROPERTY = L"orvanta.switch_on";
constexpr int TRACK_WIDTH = 36;
constexpr int TRACK_HEIGHT = 18;
constexpr int KNOB_INSET = 3;
constexpr int TEXT_GAP = 8;

constexpr ColorPair TRACK_ON{0x3B8ED0, 0x1F6AA5};
constexpr ColorPair TRACK_OFF{0x939BA2, 0x4A4D50};
constexpr ColorPair KNOB{0xFFFFFF, 0xD5D9DE};
constexpr ColorPair DISABLED_TEXT{0x8C8C8C, 0x7A7A7A};

void fill_rounded(HDC dc, const RECT& area, int radius, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    RoundRect(dc, area.left, area.top, area.right, area.bottom, radius, radius);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(brush);
    DeleteObject(pen);
}

}  // namespace

HWND create_switch(HWND parent, const char* name, int id) {
    HWND control =
        create_control(parent, WC_BUTTONW, name, WS_TABSTOP | BS_OWNERDRAW | BS_NOTIFY, id);
    track_hover(control);
    set_switch_on(control, false);
    return control;
}

bool switch_on(HWND switch_control) {
    return GetPropW(switch_control, ON_PROPERTY) != nullptr;
}

void set_switch_on(HWND switch_control, bool on) {
    if (on) {
        SetPropW(switch_control, ON_PROPERTY, reinterpret_cast<HANDLE>(1));
    } else {
        RemovePropW(switch_control, ON_PROPERTY);
    }
    set_accessible_checked(switch_control, on);
    InvalidateRect(switch_control, nullptr, FALSE);
}

SIZE switch_size(HWND switch_control, HFONT font) {
    const std::wstring text = window_text(switch_control);
    HDC dc = GetDC(switch_control);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(switch_control, dc);
    const auto s = [switch_control](int length) { return scaled(switch_control, length); };
    const int text_width = text.empty() ? 0 : s(TEXT_GAP) + extent.cx;
    return {s(TRACK_WIDTH) + text_width + s(2),
            std::max(s(TRACK_HEIGHT + 6), static_cast<int>(metrics.tmHeight) + s(4))};
}

void paint_switch(const DRAWITEMSTRUCT& item, HFONT font, COLORREF parent_fill, bool dark) {
    HDC dc = item.hDC;
    const RECT area = item.rcItem;
    HBRUSH background = CreateSolidBrush(parent_fill);
    FillRect(dc, &area, background);
    DeleteObject(background);

    const auto s = [&item](int length) { return scaled(item.hwndItem, length); };
    const bool on = switch_on(item.hwndItem);
    const int height = area.bottom - area.top;
    const RECT track{area.left + s(1), area.top + (height - s(TRACK_HEIGHT)) / 2,
                     area.left + s(1) + s(TRACK_WIDTH),
                     area.top + (height - s(TRACK_HEIGHT)) / 2 + s(TRACK_HEIGHT)};
    if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) {
        RECT ring = track;
        InflateRect(&ring, s(2), s(2));
        fill_rounded(dc, ring, s(TRACK_HEIGHT + 4), rgb(ACCENT));
    }
    fill_rounded(dc, track, s(TRACK_HEIGHT), (on ? TRACK_ON : TRACK_OFF).in(dark));
    const int knob = s(TRACK_HEIGHT) - 2 * s(KNOB_INSET);
    const int knob_left = on ? track.right - s(KNOB_INSET) - knob : track.left + s(KNOB_INSET);
    const RECT knob_area{knob_left, track.top + s(KNOB_INSET), knob_left + knob,
                         track.top + s(KNOB_INSET) + knob};
    fill_rounded(dc, knob_area, knob, KNOB.in(dark));

    const std::wstring text = window_text(item.hwndItem);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(
        dc, (item.itemState & ODS_DISABLED) != 0 ? DISABLED_TEXT.in(dark) : WINDOW_TEXT.in(dark));
    HGDIOBJ old = SelectObject(dc, font);
    RECT text_area{track.right + s(TEXT_GAP), area.top, area.right, area.bottom};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &text_area,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
}

}  // namespace gui_win32
