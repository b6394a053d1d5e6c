#include "gui_win32/owner_drawn.hpp"

#include <commctrl.h>

#include <string>

#include "dashboard/text_contrast.hpp"
#include "gui_win32/controls.hpp"

namespace gui_win32 {

namespace {

constexpr const wchar_t* HOVER_PROPERTY = L"orvanta.hovered";

LRESULT CALLBACK hover_procedure(HWND button, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                 DWORD_PTR) {
    switch (message) {
        case WM_MOUSEMOVE:
            if (!is_hovered(button)) {
                SetPropW(button, HOVER_PROPERTY, reinterpret_cast<HANDLE>(1));
                TRACKMOUSEEVENT leave{sizeof leave, TME_LEAVE, button, 0};
                TrackMouseEvent(&leave);
                InvalidateRect(button, nullptr, FALSE);
            }
            break;
        case WM_MOUSELEAVE:
            RemovePropW(button, HOVER_PROPERTY);
            InvalidateRect(button, nullptr, FALSE);
            break;
        case WM_NCDESTROY:
            RemovePropW(button, HOVER_PROPERTY);
            RemoveWindowSubclass(button, hover_procedure, 1);
            break;
        default:
            break;
    }
    return DefSubclassProc(button, message, wparam, lparam);
}

std::uint32_t rgb_of(COLORREF colour) {
    return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

}  // namespace

COLORREF text_colour_on(COLORREF fill, COLORREF preferred) {
    return rgb(dashboard::text_colour_on(rgb_of(fill), rgb_of(preferred)));
}

void track_hover(HWND button) {
    SetWindowSubclass(button, hover_procedure, 1, 0);
}

bool is_hovered(HWND button) {
    return GetPropW(button, HOVER_PROPERTY) != nullptr;
}

void use_disabled_colors(ButtonLook& look, bool dark) {
    look.disabled_fill = dark ? RGB(0x4A, 0x4D, 0x50) : RGB(0xA9, 0xB4, 0xBE);
    look.disabled_text = dark ? RGB(0x9E, 0x9E, 0x9E) : RGB(0xF0, 0xF0, 0xF0);
}

ButtonLook view_button_look(ButtonRole role, bool dark, HFONT font) {
    ButtonLook look;
    look.parent_fill = WINDOW_FILL.in(dark);
    look.text = RGB(0xFF, 0xFF, 0xFF);
    look.font = font;
    look.corner_radius = VIEW_BUTTON_CORNER_RADIUS;
    switch (role) {
        case ButtonRole::Plain:
            look.fill = BUTTON_FILL.in(dark);
            look.hover_fill = BUTTON_HOVER.in(dark);
            break;
        case ButtonRole::Accent:
            look.fill = rgb(ACCENT);
            look.hover_fill = rgb(ACCENT_HOVER);
            break;
        case ButtonRole::Warning:
            look.fill = rgb(WARNING);
            look.hover_fill = rgb(WARNING_HOVER);
            break;
        case ButtonRole::Danger:
            look.fill = rgb(DANGER);
            look.hover_fill = rgb(DANGER_HOVER);
            break;
    }
    use_disabled_colors(look, dark);
    return look;
}

void paint_button(const DRAWITEMSTRUCT& item, const ButtonLook& look) {
    HDC dc = item.hDC;
    RECT area = item.rcItem;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    const bool hovered = is_hovered(item.hwndItem) || (item.itemState & ODS_SELECTED) != 0;
    COLORREF fill = hovered ? look.hover_fill : look.fill.value_or(look.parent_fill);
    if (disabled) {
        fill = look.disabled_fill.value_or(look.fill.value_or(look.parent_fill));
    }
    HBRUSH brush = CreateSolidBrush(fill);
    if (look.corner_radius > 0) {
        HBRUSH parent = CreateSolidBrush(look.parent_fill);
        FillRect(dc, &area, parent);
        DeleteObject(parent);
        const int diameter = 2 * scaled(item.hwndItem, look.corner_radius);
        HRGN shape = CreateRoundRectRgn(area.left, area.top, area.right + 1, area.bottom + 1,
                                        diameter, diameter);
        FillRgn(dc, shape, brush);
        DeleteObject(shape);
    } else {
        FillRect(dc, &area, brush);
    }
    DeleteObject(brush);

    const std::wstring text = window_text(item.hwndItem);
    SetBkMode(dc, TRANSPARENT);
    // A disabled button's grey tells that it does nothing; an enabled one's text reads on the
    // fill it shows now (the hover fill, too, can be lighter or darker than the fill).
    SetTextColor(dc, disabled ? look.disabled_text : text_colour_on(fill, look.text));
    HGDIOBJ old_font = SelectObject(dc, look.font);
    RECT text_area = area;
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    if (look.align_left) {
        text_area.left += scaled(item.hwndItem, 10);
        format |= DT_LEFT;
    } else {
        format |= DT_CENTER;
    }
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &text_area, format);
    SelectObject(dc, old_font);
    if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) {
        RECT focus = area;
        InflateRect(&focus, -2, -2);
        DrawFocusRect(dc, &focus);
    }
}

}  // namespace gui_win32
