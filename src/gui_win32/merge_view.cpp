#include "gui_win32/merge_view.hpp"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>

#include "gui_win32/controls.hpp"
#include "gui_win32/entry_frame.hpp"
#include "gui_win32/fraction_bar.hpp"
#include "gui_win32/owner_drawn.hpp"
#include "gui_win32/panel.hpp"
#include "gui_win32/text_measure.hpp"

namespace gui_win32 {

namespace {

enum Id : int {
    ID_TABS = MergeView::FIRST_ID + CsvListPart::IDS,
    ID_APPEND,
    ID_TARGET,
    ID_BROWSE,
    ID_RUN,
    ID_CANCEL,
};

constexpr int BAR_HEIGHT = 8;
constexpr int CONTROL_HEIGHT = 28;
constexpr int RADIO_HEIGHT = 24;
constexpr int RUN_HEIGHT = 40;
constexpr int TARGET_WIDTH = 300;

}  // namespace

MergeView::MergeView(HWND parent, dashboard::Dashboard& model)
    : model_(model.merge),
      window_(model.window),
      part_(parent, model.merge.list(), model.window,
            {"frame_merge", "lbl_merge_title", "nav_merge", "merge_controls", "btn_merge_add_files",
             "btn_merge_add_folder", "btn_merge_remove", "btn_merge_clear", "merge_listbox"},
            FIRST_ID, [this] { model_.list().clear(); }) {
    HWND frame = part_.frame();
    HFONT font = part_.text_font();
    options_ = create_panel(frame, "merge_options", L"");
    tabs_ = create_control(options_, WC_BUTTONW, "rb_merge_tabs",
                           WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, ID_TABS);
    append_ =
        create_control(options_, WC_BUTTONW, "rb_merge_append", BS_AUTORADIOBUTTON, ID_APPEND);
    part_.build_list();

    target_row_ = create_panel(frame, "merge_out_frame", L"");
    target_label_ =
        create_control(target_row_, WC_STATICW, "lbl_merge_target", SS_LEFT | SS_NOPREFIX, 0);
    target_entry_ = create_control(target_row_, WC_EDITW, "entry_merge_target",
                                   WS_TABSTOP | ES_AUTOHSCROLL, ID_TARGET);
    frame_entry(target_entry_);
    browse_ = create_control(target_row_, WC_BUTTONW, "btn_merge_out_browse",
                             WS_TABSTOP | BS_OWNERDRAW, ID_BROWSE);
    track_hover(browse_);
    run_ = create_control(frame, WC_BUTTONW, "btn_run_merge", WS_TABSTOP | BS_OWNERDRAW, ID_RUN);
    track_hover(run_);
    show_keys_as_tooltip(run_, L"Ctrl+Return");
    progress_ = create_fraction_bar(frame, "merge_progress", BUTTON_FILL);
    cancel_ = create_control(frame, WC_BUTTONW, "btn_cancel", WS_TABSTOP | BS_OWNERDRAW, ID_CANCEL);
    track_hover(cancel_);
    for (HWND control : {tabs_, append_, target_label_, target_entry_}) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    model_.on_changed([this] { show_state(); });
    retranslate();
    recolor(window_.dark());
}

void MergeView::retranslate() {
    part_.retranslate();
    set_text_if_changed(tabs_, window_.tr("radio_merge_tabs"));
    set_text_if_changed(append_, window_.tr("radio_merge_append"));
    name_unseen_control(options_, window_.tr("radio_merge_tabs"));
    set_text_if_changed(target_label_, window_.tr("label_target_file"));
    name_unseen_control(target_row_, window_.tr("label_target_file"));
    set_accessible_name(target_entry_, wide(window_.tr("label_target_file")));
    set_text_if_changed(browse_, window_.tr("btn_save_as"));
    set_text_if_changed(run_, window_.tr("btn_run_merge"));
    set_text_if_changed(cancel_, window_.tr("btn_cancel"));
    name_unseen_control(progress_, window_.tr("nav_merge"));
    show_state();
    layout();
}

void MergeView::show_state() {
    // Setting the entry's text from here notifies as typing does; that must not go back.
    showing_state_ = true;
    const bool tabs = model_.mode() == "tabs";
    const bool append = model_.mode() == "append";
    SendMessageW(tabs_, BM_SETCHECK, tabs ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageW(append_, BM_SETCHECK, append ? BST_CHECKED : BST_UNCHECKED, 0);
    set_entry_text(target_entry_, model_.target());
    EnableWindow(run_, model_.running() ? FALSE : TRUE);
    set_fraction(progress_, model_.progress());
    const bool was_shown = IsWindowVisible(progress_) != FALSE;
    const bool show = model_.progress_visible();
    // The progress row is moved into its place before it shows and away only once hidden:
    // shown where it last stood, it would leave its print on the run button.
    if (show && !was_shown) {
        layout();
    }
    ShowWindow(progress_, show ? SW_SHOW : SW_HIDE);
    ShowWindow(cancel_, show ? SW_SHOW : SW_HIDE);
    showing_state_ = false;
    if (!show && was_shown) {
        layout();
    }
}

void MergeView::layout() {
    HWND frame = part_.frame();
    RECT area;
    GetClientRect(frame, &area);
    const auto s = [frame](int length) { return scaled(frame, length); };
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const int inner = std::max(0, width - s(40));
    int y = part_.layout_top(width);

    // The mode's row: padding 20 x 5, 20 after each radio button.
    y += s(5);
    MoveWindow(options_, s(20), y, inner, s(RADIO_HEIGHT), TRUE);
    int x = 0;
    const int glyph = GetSystemMetrics(SM_CXMENUCHECK) + s(8);
    for (HWND radio : {tabs_, append_}) {
        const int radio_width = glyph + static_cast<int>(text_extent(radio, part_.text_font()).cx);
        MoveWindow(radio, x, 0, radio_width, s(RADIO_HEIGHT), TRUE);
        x += radio_width + s(20);
    }
    y += s(RADIO_HEIGHT) + s(5);
    const int list_top = y + s(10);

    // From the bottom: the progress row (padding 10) while a merge runs, the run button
    // (padding 20), the target's row (padding 5).
    int bottom = height;
    if (model_.progress_visible()) {
        const int row_y = bottom - s(10) - s(CONTROL_HEIGHT);
        const int cancel_width = part_.button_width(cancel_);
        const int bar_width = std::max(0, inner - cancel_width - s(10));
        MoveWindow(progress_, s(20), row_y + (s(CONTROL_HEIGHT) - s(BAR_HEIGHT)) / 2, bar_width,
                   s(BAR_HEIGHT), TRUE);
        MoveWindow(cancel_, s(20) + bar_width + s(10), row_y, cancel_width, s(CONTROL_HEIGHT),
                   TRUE);
        bottom = row_y - s(10);
    }
    const int run_y = bottom - s(20) - s(RUN_HEIGHT);
    MoveWindow(run_, s(20), run_y, inner, s(RUN_HEIGHT), TRUE);
    const int row_y = run_y - s(20) - s(5) - s(CONTROL_HEIGHT);
    MoveWindow(target_row_, s(20), row_y, inner, s(CONTROL_HEIGHT), TRUE);
    const int label_width =
        static_cast<int>(text_extent(target_label_, part_.text_font()).cx) + s(2);
    const int label_height = s(20);
    MoveWindow(target_label_, 0, (s(CONTROL_HEIGHT) - label_height) / 2, label_width, label_height,
               TRUE);
    x = label_width + s(10);
    MoveWindow(target_entry_, x, 0, s(TARGET_WIDTH), s(CONTROL_HEIGHT), TRUE);
    x += s(TARGET_WIDTH) + s(10);
    MoveWindow(browse_, x, 0, part_.button_width(browse_), s(CONTROL_HEIGHT), TRUE);

    const int list_bottom = row_y - s(5) - s(10);
    part_.list().move(s(20), list_top, inner, std::max(0, list_bottom - list_top));
}

void MergeView::recolor(bool dark) {
    part_.recolor(dark);
    set_panel_fill(options_, WINDOW_FILL.in(dark));
    set_panel_fill(target_row_, WINDOW_FILL.in(dark));
    set_fraction_dark(progress_, dark);
    // A themed radio button draws its text in the theme's colour whatever the window asks for;
    // unthemed, it takes the window's (light on dark).
    const wchar_t* radio_theme = dark ? L"" : nullptr;
    SetWindowTheme(tabs_, radio_theme, radio_theme);
    SetWindowTheme(append_, radio_theme, radio_theme);
    SetWindowTheme(target_entry_, dark ? L"DarkMode_CFD" : nullptr, nullptr);
    repaint_entry_frame(target_entry_);
    for (HWND control : {tabs_, append_, target_label_, target_entry_, browse_, run_, cancel_}) {
        InvalidateRect(control, nullptr, TRUE);
    }
}

bool MergeView::shortcut(WPARAM key) {
    return part_.shortcut(key, run_, [this] { model_.run(); });
}

bool MergeView::command(int id, int code) {
    if (part_.command(id, code)) {
        return true;
    }
    switch (id) {
        case ID_TABS:
        case ID_APPEND:
            if (code == BN_CLICKED && !showing_state_) {
                model_.set_mode(id == ID_TABS ? "tabs" : "append");
            }
            return true;
        case ID_TARGET:
            if (code == EN_CHANGE && !showing_state_) {
                model_.set_target(utf8(window_text(target_entry_)));
            }
            return true;
        case ID_BROWSE:
            if (code == BN_CLICKED) {
                model_.browse_target();
            }
            return true;
        case ID_RUN:
            if (code == BN_CLICKED) {
                model_.run();
            }
            return true;
        case ID_CANCEL:
            if (code == BN_CLICKED) {
                model_.cancel();
            }
            return true;
        default:
            return id >= FIRST_ID && id <= LAST_ID;
    }
}

bool MergeView::notify(NMHDR& header, LRESULT& result) {
    return part_.notify(header, result);
}

bool MergeView::draw_item(const DRAWITEMSTRUCT& item) {
    if (part_.draw_item(item)) {
        return true;
    }
    ButtonLook look;
    if (item.hwndItem == browse_ || item.hwndItem == cancel_) {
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
