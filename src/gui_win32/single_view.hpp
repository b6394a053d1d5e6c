// The single conversion view painted with Win32 controls: the file entry with its clear and
// browse buttons, the design menu and the custom design entry, the live preview (a list view
// whose rows carry the design's colours) and the convert button. The rules are the model's
// (dashboard::SingleModel); this view shows its state and hands it the user's actions.
// Window's thread only.
#pragma once

#include <windows.h>

#include "dashboard/dashboard.hpp"

namespace gui_win32 {

class SingleView {
  public:
    SingleView(HWND parent, dashboard::Dashboard& model);
    ~SingleView();
    SingleView(const SingleView&) = delete;
    SingleView& operator=(const SingleView&) = delete;

    HWND frame() const { return frame_; }
    // Control ids of this view lie in [FIRST_ID, LAST_ID].
    static constexpr int FIRST_ID = 200;
    static constexpr int LAST_ID = 299;

    void layout();
    void recolor(bool dark);
    void retranslate();
    // Ctrl with `key` while the view is shown; true when it is one of the view's keys.
    bool shortcut(WPARAM key);

    // WM_COMMAND / WM_NOTIFY / WM_DRAWITEM of this view's controls; true when handled.
    bool command(int id, int code);
    bool notify(NMHDR& header, LRESULT& result);
    bool draw_item(const DRAWITEMSTRUCT& item);

  private:
    void show_state();
    void rebuild_preview();
    void make_fonts();

    dashboard::Dashboard& model_;
    HWND frame_ = nullptr;
    HWND title_ = nullptr;
    HWND file_entry_ = nullptr;
    HWND clear_ = nullptr;
    HWND browse_ = nullptr;
    HWND style_label_ = nullptr;
    HWND combo_design_ = nullptr;
    HWND custom_design_ = nullptr;
    HWND container_ = nullptr;
    HWND preview_info_ = nullptr;
    HWND preview_label_ = nullptr;
    HWND preview_ = nullptr;
    HWND convert_ = nullptr;
    HFONT title_font_ = nullptr;
    HFONT text_font_ = nullptr;
    HFONT bold_font_ = nullptr;
    HFONT header_font_ = nullptr;  // bold and underlined: the frozen header row
    HFONT button_font_ = nullptr;
    bool dark_ = false;
    int row_height_ = 0;
    bool showing_state_ = false;
};

}  // namespace gui_win32
