#include "gui_win32/panel.hpp"

#include <commctrl.h>

#include "gui_win32/controls.hpp"

namespace gui_win32 {

namespace {

constexpr const wchar_t* PANEL_CLASS = L"OrvantaPanel";
constexpr const wchar_t* FILL_PROPERTY = L"orvanta.fill";
constexpr const wchar_t* RADIUS_PROPERTY = L"orvanta.corner_radius";

void apply_rounding(HWND panel) {
    const auto radius = reinterpret_cast<INT_PTR>(GetPropW(panel, RADIUS_PROPERTY));
    if (radius == 0) {
        return;
    }
    RECT area;
    GetClientRect(panel, &area);
    const int diameter = 2 * scaled(panel, static_cast<int>(radius));
    SetWindowRgn(
        panel, CreateRoundRectRgn(0, 0, area.right + 1, area.bottom + 1, diameter, diameter), TRUE);
}

LRESULT CALLBACK panel_procedure(HWND panel, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_ERASEBKGND: {
            RECT area;
            GetClientRect(panel, &area);
            HBRUSH brush = CreateSolidBrush(panel_fill(panel));
            FillRect(reinterpret_cast<HDC>(wparam), &area, brush);
            DeleteObject(brush);
            return 1;
        }
        case WM_SIZE:
            apply_rounding(panel);
            return 0;
        case WM_NCDESTROY:
            RemovePropW(panel, RADIUS_PROPERTY);
            RemovePropW(panel, FILL_PROPERTY);
            return DefWindowProcW(panel, message, wparam, lparam);
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_DRAWITEM:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORLISTBOX:
            return SendMessageW(GetAncestor(panel, GA_ROOT), message, wparam, lparam);
        default:
            return DefWindowProcW(panel, message, wparam, lparam);
    }
}

LRESULT CALLBACK return_key_procedure(HWND edit, UINT message, WPARAM wparam, LPARAM lparam,
                                      UINT_PTR, DWORD_PTR) {
    if (message == WM_GETDLGCODE && lparam != 0 &&
        reinterpret_cast<const MSG*>(lparam)->message == WM_KEYDOWN &&
        reinterpret_cast<const MSG*>(lparam)->wParam == VK_RETURN) {
        // The window's dialog navigation would take Return for a default button otherwise.
        return DefSubclassProc(edit, message, wparam, lparam) | DLGC_WANTALLKEYS;
    }
    if (message == WM_KEYDOWN && wparam == VK_RETURN) {
        SendMessageW(GetParent(edit), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(edit), EN_RETURN_PRESSED),
                     reinterpret_cast<LPARAM>(edit));
        return 0;
    }
    if (message == WM_CHAR && wparam == L'\r') {
        return 0;  // no beep
    }
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(edit, return_key_procedure, 2);
    }
    return DefSubclassProc(edit, message, wparam, lparam);
}

}  // namespace

HWND create_panel(HWND parent, const char* name, const wchar_t* accessible_name) {
    static const ATOM registered = register_window_class(PANEL_CLASS, panel_procedure);
    (void)registered;
    // WS_EX_CONTROLPARENT: the Tab key walks into the panel's controls.
    HWND panel = create_control(parent, PANEL_CLASS, name, WS_CLIPCHILDREN, 0, accessible_name,
                                WS_EX_CONTROLPARENT);
    return panel;
}

void set_panel_fill(HWND panel, COLORREF fill) {
    // Stored off by one, so that black is told apart from no fill set.
    SetPropW(panel, FILL_PROPERTY, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(fill) + 1));
    InvalidateRect(panel, nullptr, TRUE);
}

void round_panel(HWND panel, int corner_radius) {
    SetPropW(panel, RADIUS_PROPERTY, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(corner_radius)));
    apply_rounding(panel);
}

COLORREF panel_fill(HWND panel) {
    const auto stored = reinterpret_cast<UINT_PTR>(GetPropW(panel, FILL_PROPERTY));
    return stored == 0 ? GetSysColor(COLOR_WINDOW) : static_cast<COLORREF>(stored - 1);
}

void report_return_key(HWND edit) {
    SetWindowSubclass(edit, return_key_procedure, 2, 0);
}

}  // namespace gui_win32
