// The batch view painted with Win32 controls: the file list with its buttons, the progress bar
// with the cancel button beside it while a run goes on, the progress line under it and the run
// button, disabled while a run goes on. The rules are the model's (dashboard::BatchModel); this
// view shows its state and hands it the user's actions. Window's thread only.
#pragma once

#include <windows.h>

#include "dashboard/dashboard.hpp"
#include "gui_win32/csv_list_part.hpp"

namespace gui_win32 {

class BatchView {
  public:
    BatchView(HWND parent, dashboard::Dashboard& model);
    BatchView(const BatchView&) = delete;
    BatchView& operator=(const BatchView&) = delete;

    HWND frame() const { return part_.frame(); }
    // Control ids of this view lie in [FIRST_ID, LAST_ID].
    static constexpr int FIRST_ID = 300;
    static constexpr int LAST_ID = 399;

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

    dashboard::BatchModel& model_;
    dashboard::WindowModel& window_;
    CsvListPart part_;
    HWND progress_ = nullptr;
    HWND cancel_ = nullptr;
    HWND progress_line_ = nullptr;
    HWND run_ = nullptr;
};

}  // namespace gui_win32
