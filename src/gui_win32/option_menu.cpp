#include "gui_win32/option_menu.hpp"

#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>

#include "gui_win32/accessible.hpp"
#include "gui_win32/controls.hpp"

namespace gui_win32 {

namespace {

constexpr const wchar_t* VALUE_PROPERTY = L"orvanta.menu_value";
constexpr const wchar_t* DARK_PROPERTY = L"orvanta.menu_dark";
constexpr UINT_PTR SUBCLASS_ID = 3;
constexpr std::uint32_t SELECTED_FILL = 0x1F6AA5;

std::wstring* shown_value(HWND menu) {
    return static_cast<std::wstring*>(GetPropW(menu, VALUE_PROPERTY));
}

std::wstring entry_text(HWND menu, int index) {
    const LRESULT length = SendMessageW(menu, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR) {
        return L"";
    }
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(menu, CB_GETLBTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

void select_shown(HWND menu) {
    const std::wstring* value = shown_value(menu);
    const LRESULT index = SendMessageW(menu, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(value->c_str()));
    // A value that is no entry selects none, so the arrow keys start at the first entry.
    SendMessageW(menu, CB_SETCURSEL, index == CB_ERR ? static_cast<WPARAM>(-1) : index, 0);
    InvalidateRect(menu, nullptr, FALSE);
}

bool dark_menu(HWND menu) {
    return GetPropW(menu, DARK_PROPERTY) != nullptr;
}

// The closed menu's face, flat in the window's colours as the entry beside it: the value shown,
// a chevron, and a border that turns to the accent colour while it has the focus.
void paint_face(HWND menu, HDC dc) {
    const bool dark = dark_menu(menu);
    const auto s = [menu](int length) { return scaled(menu, length); };
    RECT area;
    GetClientRect(menu, &area);
    HBRUSH fill = CreateSolidBrush(ENTRY_FILL.in(dark));
    FillRect(dc, &area, fill);
    DeleteObject(fill);
    HBRUSH frame = CreateSolidBrush(GetFocus() == menu ? rgb(ACCENT) : ENTRY_BORDER.in(dark));
    FrameRect(dc, &area, frame);
    DeleteObject(frame);

    const std::wstring& text = *shown_value(menu);
    HGDIOBJ old_font =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(menu, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, WINDOW_TEXT.in(dark));
    RECT text_area{area.left + s(6), area.top, area.right - s(24), area.bottom};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &text_area,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old_font);

    HPEN pen = CreatePen(PS_SOLID, std::max(1, s(1)), WINDOW_TEXT.in(dark));
    HGDIOBJ old_pen = SelectObject(dc, pen);
    const int middle_x = area.right - s(12);
    const int middle_y = (area.top + area.bottom) / 2;
    const POINT chevron[] = {{middle_x - s(4), middle_y - s(2)},
                             {middle_x, middle_y + s(2)},
                             {middle_x + s(4), middle_y - s(2)}};
    Polyline(dc, chevron, 3);
    SelectObject(dc, old_pen);
    DeleteObject(pen);
}

LRESULT CALLBACK menu_procedure(HWND menu, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                DWORD_PTR) {
    switch (message) {
        case WM_MOUSEWHEEL:
            // The wheel belongs to the page; an opened list scrolls itself.
            if (SendMessageW(menu, CB_GETDROPPEDSTATE, 0, 0) == FALSE) {
                return SendMessageW(GetParent(menu), message, wparam, lparam);
            }
            break;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(menu, &paint);
            paint_face(menu, dc);
            EndPaint(menu, &paint);
            return 0;
        }
        case WM_PRINTCLIENT:
            paint_face(menu, reinterpret_cast<HDC>(wparam));
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            const LRESULT result = DefSubclassProc(menu, message, wparam, lparam);
            InvalidateRect(menu, nullptr, FALSE);
            return result;
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(shown_value(menu)->size());
        case WM_GETTEXT: {
            if (wparam == 0) {
                return 0;
            }
            const std::wstring& value = *shown_value(menu);
            const size_t copied = std::min(value.size(), static_cast<size_t>(wparam) - 1);
            auto* buffer = reinterpret_cast<wchar_t*>(lparam);
            value.copy(buffer, copied);
            buffer[copied] = L'\0';
            return static_cast<LRESULT>(copied);
        }
        case WM_NCDESTROY:
            delete shown_value(menu);
            RemovePropW(menu, VALUE_PROPERTY);
            RemovePropW(menu, DARK_PROPERTY);
            RemoveWindowSubclass(menu, menu_procedure, SUBCLASS_ID);
            break;
        default:
            break;
    }
    return DefSubclassProc(menu, message, wparam, lparam);
}

}  // namespace

HWND create_option_menu(HWND parent, const char* name, int id, HFONT font, int item_height) {
    HWND menu = create_control(
        parent, WC_COMBOBOXW, name,
        WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, id);
    SetPropW(menu, VALUE_PROPERTY, new std::wstring);
    SetWindowSubclass(menu, menu_procedure, SUBCLASS_ID, 0);
    // Wine's own object of a drop-down list reads as a plain client area.
    set_accessible_role(menu, ROLE_SYSTEM_COMBOBOX);
    SendMessageW(menu, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(menu, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), item_height);
    SendMessageW(menu, CB_SETITEMHEIGHT, 0, item_height);
    return menu;
}

void set_menu_entries(HWND menu, const std::vector<std::string>& entries) {
    if (menu_entries(menu) == entries) {
        return;
    }
    SendMessageW(menu, CB_RESETCONTENT, 0, 0);
    for (const auto& entry : entries) {
        SendMessageW(menu, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(entry).c_str()));
    }
    select_shown(menu);
}

std::vector<std::string> menu_entries(HWND menu) {
    std::vector<std::string> entries;
    const LRESULT count = SendMessageW(menu, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        entries.push_back(utf8(entry_text(menu, i)));
    }
    return entries;
}

void show_menu_value(HWND menu, const std::string& value) {
    const std::wstring shown = wide(value);
    const bool changed = *shown_value(menu) != shown;
    *shown_value(menu) = shown;
    select_shown(menu);
    if (changed) {
        set_accessible_value(menu, shown);
    }
}

void set_menu_dark(HWND menu, bool dark) {
    if (dark) {
        SetPropW(menu, DARK_PROPERTY, reinterpret_cast<HANDLE>(1));
    } else {
        RemovePropW(menu, DARK_PROPERTY);
    }
    InvalidateRect(menu, nullptr, FALSE);
}

std::string menu_value(HWND menu) {
    return utf8(*shown_value(menu));
}

std::optional<std::string> chosen_entry(HWND menu, int code) {
    const bool dropped = SendMessageW(menu, CB_GETDROPPEDSTATE, 0, 0) != FALSE;
    // Moving through the opened list is no choice yet; the keyboard on the closed menu is.
    const bool chosen = code == CBN_SELENDOK || (code == CBN_SELCHANGE && !dropped);
    if (code == CBN_SELENDCANCEL) {
        select_shown(menu);
    }
    if (!chosen) {
        return std::nullopt;
    }
    const LRESULT index = SendMessageW(menu, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) {
        return std::nullopt;
    }
    const std::wstring entry = entry_text(menu, static_cast<int>(index));
    if (entry == *shown_value(menu)) {
        return std::nullopt;
    }
    return utf8(entry);
}

void paint_menu_item(const DRAWITEMSTRUCT& item, bool dark) {
    HDC dc = item.hDC;
    const bool in_field = (item.itemState & ODS_COMBOBOXEDIT) != 0;
    const bool selected = (item.itemState & ODS_SELECTED) != 0 && !in_field;
    const std::wstring text = in_field || item.itemID == static_cast<UINT>(-1)
                                  ? *shown_value(item.hwndItem)
                                  : entry_text(item.hwndItem, static_cast<int>(item.itemID));
    const COLORREF fill = selected ? rgb(SELECTED_FILL) : ENTRY_FILL.in(dark);
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(dc, &item.rcItem, brush);
    DeleteObject(brush);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, selected ? RGB(0xFF, 0xFF, 0xFF) : WINDOW_TEXT.in(dark));
    RECT text_area = item.rcItem;
    text_area.left += scaled(item.hwndItem, 6);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &text_area,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (in_field && (item.itemState & ODS_FOCUS) != 0) {
        DrawFocusRect(dc, &item.rcItem);
    }
}

}  // namespace gui_win32
