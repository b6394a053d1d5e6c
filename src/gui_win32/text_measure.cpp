#include "gui_win32/text_measure.hpp"

#include "gui_win32/controls.hpp"

namespace gui_win32 {

SIZE text_extent(HWND control, HFONT font, const std::wstring& text) {
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, font);
    RECT area{0, 0, 0, 0};
    if (text.empty()) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        area.bottom = metrics.tmHeight;
    } else {
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
                  DT_CALCRECT | DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS);
    }
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return {area.right - area.left, area.bottom - area.top};
}

SIZE text_extent(HWND control, HFONT font) {
    return text_extent(control, font, window_text(control));
}

}  // namespace gui_win32
