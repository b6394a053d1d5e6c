// The help and support view painted with Win32 controls on a scrollable page: the FAQ, the guide
// to custom designs with its illustration (a light and a dark picture, the one of the window's
// appearance shown) and the button that starts a support e-mail. The rules are the model's
// (dashboard::HelpModel). Window's thread only; COM must be initialised on it.
#pragma once

#include <windows.h>

#include <vector>

#include "dashboard/dashboard.hpp"
#include "gui_win32/scroll_page.hpp"

namespace gui_win32 {

class HelpView {
  public:
    HelpView(HWND parent, dashboard::Dashboard& model);
    ~HelpView();
    HelpView(const HelpView&) = delete;
    HelpView& operator=(const HelpView&) = delete;

    HWND frame() const { return page_.frame; }
    // Control ids of this view lie in [FIRST_ID, LAST_ID].
    static constexpr int FIRST_ID = 650;
    static constexpr int LAST_ID = 699;

    void layout();
    void recolor(bool dark);
    void retranslate();

    bool command(int id, int code);
    bool draw_item(const DRAWITEMSTRUCT& item);

  private:
    struct Keyed {
        HWND control;
        const char* text_key;
    };
    HWND add_text(const char* name, const char* text_key, HFONT font);
    void load_illustration();

    dashboard::Dashboard& model_;
    ScrollPage page_;
    HWND title_ = nullptr;
    HWND container_ = nullptr;
    HWND faq_ = nullptr;
    HWND guide_title_ = nullptr;
    HWND guide_ = nullptr;
    HWND illustration_ = nullptr;  // only with both pictures read
    HWND mail_ = nullptr;
    HBITMAP light_image_ = nullptr;
    HBITMAP dark_image_ = nullptr;
    SIZE image_size_{};
    std::vector<Keyed> texts_;
    std::vector<Keyed> names_;
    HFONT title_font_ = nullptr;
    HFONT faq_font_ = nullptr;
    HFONT heading_font_ = nullptr;
    HFONT guide_font_ = nullptr;
    HFONT button_font_ = nullptr;
    bool dark_ = false;
};

}  // namespace gui_win32
