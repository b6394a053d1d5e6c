#include "gui_win32/controls.hpp"

#include <commctrl.h>

#include "gui_win32/accessible.hpp"
#include "platform/windows_text.hpp"

namespace gui_win32 {

namespace {

constexpr const wchar_t* NAME_PROPERTY = L"orvanta.widget_name";

}  // namespace

std::wstring wide(std::string_view text) {
    return platform::utf8_to_wide(std::string(text));
}

std::string utf8(std::wstring_view text) {
    return platform::wide_to_utf8(std::wstring(text));
}

ATOM register_window_class(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = name;
    return RegisterClassExW(&window_class);
}

HWND create_control(HWND parent, const wchar_t* window_class, const char* name, DWORD style, int id,
                    const std::wstring& text, DWORD extended_style) {
    HWND control =
        CreateWindowExW(extended_style, window_class, text.c_str(), WS_CHILD | WS_VISIBLE | style,
                        0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                        GetModuleHandleW(nullptr), nullptr);
    if (control != nullptr) {
        SetPropW(control, NAME_PROPERTY, const_cast<char*>(name));
    }
    return control;
}

const char* control_name(HWND control) {
    return static_cast<const char*>(GetPropW(control, NAME_PROPERTY));
}

HWND find_control(HWND root, std::string_view name) {
    struct Search {
        std::string_view name;
        HWND found = nullptr;
    } search{name};
    EnumChildWindows(
        root,
        [](HWND child, LPARAM data) -> BOOL {
            auto* wanted = reinterpret_cast<Search*>(data);
            const char* own = control_name(child);
            if (own != nullptr && wanted->name == own) {
                wanted->found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void set_accessible_name(HWND control, const std::wstring& name) {
    set_accessible_name_of(control, name);
}

std::wstring window_text(HWND control) {
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

void set_control_text(HWND control, const std::wstring& text) {
    if (window_text(control) != text) {
        SetWindowTextW(control, text.c_str());
    }
    wchar_t window_class[16] = {};
    GetClassNameW(control, window_class, 16);
    const bool marker_read =
        _wcsicmp(window_class, WC_BUTTONW) == 0 || _wcsicmp(window_class, WC_STATICW) == 0;
    if (marker_read && (text.find(L'&') != std::wstring::npos || has_accessible_name(control))) {
        set_accessible_name_of(control, text);
    }
}

int scaled(HWND window, int length) {
    const UINT dpi = window != nullptr ? GetDpiForWindow(window) : 96;
    return MulDiv(length, dpi == 0 ? 96 : static_cast<int>(dpi), 96);
}

const wchar_t* display_font_family() {
    static const wchar_t* family = [] {
        HDC screen = GetDC(nullptr);
        LOGFONTW wanted{};
        wanted.lfCharSet = DEFAULT_CHARSET;
        wcscpy_s(wanted.lfFaceName, L"Segoe UI Variable Display");
        bool found = false;
        EnumFontFamiliesExW(
            screen, &wanted,
            [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM data) -> int {
                *reinterpret_cast<bool*>(data) = true;
                return 0;
            },
            reinterpret_cast<LPARAM>(&found), 0);
        ReleaseDC(nullptr, screen);
        return found ? L"Segoe UI Variable Display" : L"Segoe UI";
    }();
    return family;
}

HFONT create_font(HWND window, int points, bool bold, const wchar_t* family, bool underline) {
    const UINT dpi = window != nullptr ? GetDpiForWindow(window) : 96;
    const int height = -MulDiv(points, dpi == 0 ? 96 : static_cast<int>(dpi), 72);
    return CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, underline, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, family != nullptr ? family : L"Segoe UI");
}

HFONT create_pixel_font(HWND window, int pixels, bool bold, const wchar_t* family) {
    return CreateFontW(-scaled(window, pixels), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                       FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       family != nullptr ? family : L"Segoe UI");
}

}  // namespace gui_win32
