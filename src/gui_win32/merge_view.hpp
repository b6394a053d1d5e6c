// The merge view painted with Win32 controls: the file list with its buttons, the mode's radio
// buttons, the target entry and its save-as button, the run button, and the progress bar with
// the cancel button beside it, both shown only while a merge runs. The rules are the model's
// (dashboard::MergeModel); this view shows its state and hands it the user's actions.
// Window's thread only.
#pragma once

#include <windows.h>

#include "dashboard/dashboard.hpp"
#include "gui_win32/csv_list_part.hpp"

namespace gui_win32 {

class MergeView {
  public:
    MergeView(HWND parent, dashboard::Dashboard& model);
    MergeView(const MergeView&) = delete;
    MergeView& operator=(const MergeView&) = delete;

    HWND frame() const { return part_.frame(); }
    // Control ids of this view lie in [FIRST_ID, LAST_ID].
    static constexpr int FIRST_ID = 400;
    static constexpr int LAST_ID = 499;

    void layout();
    void recolor(bool dark);
    void retranslate();
    // Ctrl with `key` while the view is shown; true when it is one of the view's keys.
    bool shortcut(WPARAM key);

    bool command(int id, int code);
    bool notify(NMHDR& header, LRESULT& result);
    bool draw_item(const DRAWITEMSTRUCT& item);

  private:
    void show_state();

    dashboard::MergeModel& model_;
    dashboard::WindowModel& window_;
    CsvListPart part_;
    HWND options_ = nullptr;
    HWND tabs_ = nullptr;
    HWND append_ = nullptr;
    HWND target_row_ = nullptr;
    HWND target_label_ = nullptr;
    HWND target_entry_ = nullptr;
    HWND browse_ = nullptr;
    HWND run_ = nullptr;
    HWND progress_ = nullptr;
    HWND cancel_ = nullptr;
    bool showing_state_ = false;
};

}  // namespace gui_win32
