// Building blocks of the native Windows dashboard: controls that carry their widget name (the
// name the Qt dashboard gives the same widget as its objectName) and an accessible name, sizes
// in pixels at the window's DPI, the fonts and colours of the window. Windows only; the window's
// thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace gui_win32 {

std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view text);

// Registers a window class of this program with its procedure and the arrow pointer; 0 when it
// could not be registered. Call once per class (a function-local static).
ATOM register_window_class(const wchar_t* name, WNDPROC procedure);

// A child control of `parent`, named `name` (a string literal: it is kept by pointer).
HWND create_control(HWND parent, const wchar_t* window_class, const char* name, DWORD style, int id,
                    const std::wstring& text = L"", DWORD extended_style = 0);

// The widget name a control was created with, or nullptr.
const char* control_name(HWND control);

// The control named `name` among the descendants of `root`; nullptr when there is none.
HWND find_control(HWND root, std::string_view name);

// The name assistive technology reads for the control. A button's name is its text; a control
// without a text of its own (an entry, a menu, a list) is named here.
void set_accessible_name(HWND control, const std::wstring& name);

std::wstring window_text(HWND control);

// Sets a control's text when it differs. Windows takes a single '&' in a button's or a label's
// text for an access-key marker and leaves it out of the name screen readers read ("Hilfe
// Support"); the window paints such texts as written (DT_NOPREFIX, SS_NOPREFIX), so a button or
// label whose text holds one is named with its text as written, in every language.
void set_control_text(HWND control, const std::wstring& text);

// Pixels for a length given at 96 DPI, at the DPI of `window`'s monitor.
int scaled(HWND window, int length);

// "Segoe UI Variable Display" where the system has it (Windows 11), "Segoe UI" otherwise.
const wchar_t* display_font_family();

// A font of `family` (nullptr: "Segoe UI") at `points` and the window's DPI.
HFONT create_font(HWND window, int points, bool bold, const wchar_t* family = nullptr,
                  bool underline = false);
// The same at a height of `pixels` at 96 DPI (the toolkit's units of the views' tables).
HFONT create_pixel_font(HWND window, int pixels, bool bold, const wchar_t* family = nullptr);

// 0xRRGGBB as a GDI colour.
constexpr COLORREF rgb(std::uint32_t value) {
    return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// A colour for the light and for the dark appearance.
struct ColorPair {
    std::uint32_t light;
    std::uint32_t dark;
    COLORREF in(bool dark_mode) const { return rgb(dark_mode ? dark : light); }
};

inline constexpr ColorPair WINDOW_FILL{0xEBEBEB, 0x242424};   // gray92 / gray14
inline constexpr ColorPair WINDOW_TEXT{0x1A1A1A, 0xDCE4EE};   // gray10 / the dark text
inline constexpr ColorPair SIDEBAR_FILL{0xDBDBDB, 0x1F1F1F};  // gray86 / #1F1F1F
inline constexpr ColorPair NAV_TEXT{0x1A1A1A, 0xE5E5E5};      // gray10 / gray90
inline constexpr ColorPair NAV_HOVER{0xB3B3B3, 0x4D4D4D};     // gray70 / gray30
inline constexpr ColorPair PANEL_FILL{0xDBDBDB, 0x2B2B2B};    // a visible panel
inline constexpr ColorPair ENTRY_FILL{0xF9F9FA, 0x343638};
// The border of the entries and option menus; the accent colour while they have the focus.
inline constexpr ColorPair ENTRY_BORDER{0x979DA2, 0x565B5E};
// The buttons of the views (the window's blue theme) and their text.
inline constexpr ColorPair BUTTON_FILL{0x3B8ED0, 0x1F6AA5};
inline constexpr ColorPair BUTTON_HOVER{0x36719F, 0x144870};
inline constexpr std::uint32_t ACCENT = 0x0078D4;
inline constexpr std::uint32_t ACCENT_HOVER = 0x005A9E;
inline constexpr std::uint32_t WARNING = 0xF59E0B;
inline constexpr std::uint32_t WARNING_HOVER = 0xD97706;
inline constexpr std::uint32_t DANGER = 0x991B1B;
inline constexpr std::uint32_t DANGER_HOVER = 0x7F1D1D;

}  // namespace gui_win32
