#include "gui_win32/batch_view.hpp"

#include <commctrl.h>

#include <algorithm>

#include "gui_win32/controls.hpp"
#include "gui_win32/fraction_bar.hpp"
#include "gui_win32/owner_drawn.hpp"

namespace gui_win32 {

namespace {

enum Id : int {
    ID_CANCEL = BatchView::FIRST_ID + CsvListPart::IDS,
    ID_RUN,
};

constexpr ColorPair BATCH_PROGRESS{0x217346, 0x217346};
constexpr int BAR_HEIGHT = 8;
constexpr int BUTTON_HEIGHT = 28;
constexpr int RUN_HEIGHT = 40;
constexpr int LINE_HEIGHT = 20;

}  // namespace

BatchView::BatchView(HWND parent, dashboard::Dashboard& model)
    : model_(model.batch),
      window_(model.window),
      part_(parent, model.batch.list(), model.window,
            {"frame_batch", "lbl_batch_title", "nav_batch", "batch_controls", "btn_batch_add_files",
             "btn_batch_add_folder", "btn_batch_remove", "btn_batch_clear", "batch_listbox"},
            FIRST_ID, [this] { model_.clear(); }) {
    HWND frame = part_.frame();
    part_.build_list();
    progress_ = create_fraction_bar(frame, "batch_progress", BATCH_PROGRESS);
    cancel_ = create_control(frame, WC_BUTTONW, "btn_cancel", WS_TABSTOP | BS_OWNERDRAW, ID_CANCEL);
    track_hover(cancel_);
    progress_line_ = create_control(frame, WC_STATICW, "label_progress", SS_LEFT | SS_NOPREFIX, 0);
    SendMessageW(progress_line_, WM_SETFONT, reinterpret_cast<WPARAM>(part_.text_font()), FALSE);
    run_ = create_control(frame, WC_BUTTONW, "btn_run_batch", WS_TABSTOP | BS_OWNERDRAW, ID_RUN);
    track_hover(run_);
    show_keys_as_tooltip(run_, L"Ctrl+Return");
    model_.on_changed([this] { show_state(); });
    retranslate();
    recolor(window_.dark());
}

void BatchView::retranslate() {
    part_.retranslate();
    set_text_if_changed(cancel_, window_.tr("btn_cancel"));
    set_text_if_changed(run_, window_.tr("btn_run_batch"));
    name_unseen_control(progress_, window_.tr("nav_batch"));
    show_state();
}

void BatchView::show_state() {
    set_fraction(progress_, model_.progress());
    part_.list().show_marks([this](const std::string& entry) -> std::optional<FileListBox::Mark> {
        const auto mark = model_.mark_of(entry);
        return mark ? std::optional(FileListBox::Mark{mark->converted, mark->description})
                    : std::nullopt;
    });
    EnableWindow(run_, model_.running() ? FALSE : TRUE);
    const std::string& line = model_.progress_line();
    set_text_if_changed(progress_line_, line);
    const bool cancel_was_shown = IsWindowVisible(cancel_) != FALSE;
    const bool line_was_shown = IsWindowVisible(progress_line_) != FALSE;
    const bool changed = cancel_was_shown != model_.running() || line_was_shown == line.empty();
    // Laid out before anything shows, so that nothing shows where it last stood and leaves its
    // print on its neighbours; and again once the hidden are gone.
    if (changed) {
        layout();
    }
    ShowWindow(cancel_, model_.running() ? SW_SHOW : SW_HIDE);
    ShowWindow(progress_line_, line.empty() ? SW_HIDE : SW_SHOW);
    if (changed) {
        layout();
    }
}

void BatchView::layout() {
    HWND frame = part_.frame();
    RECT area;
    GetClientRect(frame, &area);
    const auto s = [frame](int length) { return scaled(frame, length); };
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const int list_top = part_.layout_top(width) + s(10);

    // From the bottom: the run button (padding 20), the progress line (no padding, shown once
    // there is one), the bar's row (padding 10; as high as the cancel button while it shows).
    const int run_y = height - s(20) - s(RUN_HEIGHT);
    MoveWindow(run_, s(20), run_y, std::max(0, width - s(40)), s(RUN_HEIGHT), TRUE);
    int bottom = run_y - s(20);
    if (!model_.progress_line().empty()) {
        bottom -= s(LINE_HEIGHT);
        MoveWindow(progress_line_, s(20), bottom, std::max(0, width - s(40)), s(LINE_HEIGHT), TRUE);
    }
    const bool cancelling = model_.running();
    const int row_height = cancelling ? s(BUTTON_HEIGHT) : s(BAR_HEIGHT);
    const int row_y = bottom - s(10) - row_height;
    int bar_width = std::max(0, width - s(40));
    if (cancelling) {
        const int cancel_width = part_.button_width(cancel_);
        bar_width = std::max(0, bar_width - cancel_width - s(10));
        MoveWindow(cancel_, s(20) + bar_width + s(10), row_y, cancel_width, s(BUTTON_HEIGHT), TRUE);
    }
    MoveWindow(progress_, s(20), row_y + (row_height - s(BAR_HEIGHT)) / 2, bar_width, s(BAR_HEIGHT),
               TRUE);
    const int list_bottom = row_y - s(10) - s(10);
    part_.list().move(s(20), list_top, std::max(0, width - s(40)),
                      std::max(0, list_bottom - list_top));
}

void BatchView::recolor(bool dark) {
    part_.recolor(dark);
    set_fraction_dark(progress_, dark);
    for (HWND control : {cancel_, progress_line_, run_}) {
        InvalidateRect(control, nullptr, TRUE);
    }
}

bool BatchView::shortcut(WPARAM key) {
    return part_.shortcut(key, run_, [this] { model_.run(); });
}

bool BatchView::command(int id, int code) {
    if (part_.command(id, code)) {
        return true;
    }
    if (code != BN_CLICKED) {
        return id >= FIRST_ID && id <= LAST_ID;
    }
    switch (id) {
        case ID_CANCEL:
            model_.cancel();
            return true;
        case ID_RUN:
            model_.run();
            return true;
        default:
            return false;
    }
}

bool BatchView::notify(NMHDR& header, LRESULT& result) {
    return part_.notify(header, result);
}

bool BatchView::draw_item(const DRAWITEMSTRUCT& item) {
    if (part_.draw_item(item)) {
        return true;
    }
    ButtonLook look;
    if (item.hwndItem == cancel_) {
        look = view_button_look(ButtonRole::Plain, part_.dark(), part_.text_font());
    } else if (item.hwndItem == run_) {
        look = view_button_look(ButtonRole::Accent, part_.dark(), part_.button_font());
    } else {
        return false;
    }
    paint_button(item, look);
    return true;
}

}  // namespace gui_win32
