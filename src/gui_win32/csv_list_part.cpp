#include "gui_win32/csv_list_part.hpp"

#include <commctrl.h>

#include <algorithm>

#include "gui_win32/controls.hpp"
#include "gui_win32/owner_drawn.hpp"
#include "gui_win32/panel.hpp"
#include "gui_win32/text_measure.hpp"

namespace gui_win32 {

namespace {

constexpr int BUTTON_HEIGHT = 28;
constexpr int BUTTON_MIN_WIDTH = 140;

enum Offset : int { ADD_FILES, ADD_FOLDER, REMOVE, CLEAR, LIST };

}  // namespace

void set_text_if_changed(HWND control, const std::string& text) {
    set_control_text(control, wide(text));
}

void show_keys_as_tooltip(HWND button, const wchar_t* keys) {
    HWND tip =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                        GetAncestor(button, GA_ROOT), nullptr, GetModuleHandleW(nullptr), nullptr);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(button);
    tool.uId = reinterpret_cast<UINT_PTR>(button);
    tool.lpszText = const_cast<wchar_t*>(keys);
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void name_unseen_control(HWND control, const std::string& name) {
    const std::wstring text = wide(name);
    set_accessible_name(control, text);
    if (window_text(control) != text) {
        SetWindowTextW(control, text.c_str());
    }
}

CsvListPart::CsvListPart(HWND parent, dashboard::FileListModel& files,
                         dashboard::WindowModel& window, const Names& names, int first_id,
                         std::function<void()> on_clear)
    : files_(files),
      window_(window),
      names_(names),
      first_id_(first_id),
      on_clear_(std::move(on_clear)) {
    frame_ = create_panel(parent, names.frame, L"");
    title_font_ = create_font(frame_, 18, true);  // 24 px
    text_font_ = create_font(frame_, 10, false);
    button_font_ = create_font(frame_, 10, true, display_font_family());
    title_ = create_control(frame_, WC_STATICW, names.title, SS_LEFT | SS_NOPREFIX, 0);
    SendMessageW(title_, WM_SETFONT, reinterpret_cast<WPARAM>(title_font_), FALSE);

    controls_ = create_panel(frame_, names.controls, L"");
    const auto button = [this](const char* name, int offset) {
        HWND made = create_control(controls_, WC_BUTTONW, name, WS_TABSTOP | BS_OWNERDRAW,
                                   first_id_ + offset);
        SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(text_font_), FALSE);
        track_hover(made);
        return made;
    };
    add_files_ = button(names.add_files, ADD_FILES);
    show_keys_as_tooltip(add_files_, L"Ctrl+O");
    add_folder_ = button(names.add_folder, ADD_FOLDER);
    remove_ = button(names.remove, REMOVE);
    clear_ = button(names.clear, CLEAR);
}

CsvListPart::~CsvListPart() {
    list_.reset();
    for (HFONT font : {title_font_, text_font_, button_font_}) {
        DeleteObject(font);
    }
}

void CsvListPart::build_list() {
    list_ = std::make_unique<FileListBox>(frame_, names_.list, first_id_ + LIST);
    files_.on_changed([this] { list_->show_entries(files_.entries()); });
    list_->show_entries(files_.entries());
    retranslate();
    recolor(dark_);
}

int CsvListPart::button_width(HWND button) const {
    const int padding = scaled(frame_, 16);
    return std::max(scaled(frame_, BUTTON_MIN_WIDTH),
                    static_cast<int>(text_extent(button, text_font_).cx) + 2 * padding);
}

int CsvListPart::layout_top(int width) {
    const auto s = [this](int length) { return scaled(frame_, length); };
    MoveWindow(title_, s(20), s(20), std::max(0, width - s(40)), s(36), TRUE);
    int y = s(20) + s(36) + s(10);
    // The buttons' row: padding 20 x 10, the buttons 10 apart.
    y += s(10);
    MoveWindow(controls_, s(20), y, std::max(0, width - s(40)), s(BUTTON_HEIGHT), TRUE);
    int x = 0;
    for (HWND button : {add_files_, add_folder_, remove_, clear_}) {
        const int button_size = button_width(button);
        MoveWindow(button, x, 0, button_size, s(BUTTON_HEIGHT), TRUE);
        x += button_size + s(10);
    }
    return y + s(BUTTON_HEIGHT) + s(10);
}

void CsvListPart::recolor(bool dark) {
    dark_ = dark;
    set_panel_fill(frame_, WINDOW_FILL.in(dark));
    set_panel_fill(controls_, WINDOW_FILL.in(dark));
    if (list_) {
        list_->set_dark(dark);
    }
    for (HWND control : {title_, add_files_, add_folder_, remove_, clear_}) {
        InvalidateRect(control, nullptr, TRUE);
    }
}

void CsvListPart::retranslate() {
    set_text_if_changed(title_, window_.tr(names_.title_key));
    name_unseen_control(frame_, window_.tr(names_.title_key));
    name_unseen_control(controls_, window_.tr("btn_add_files"));
    set_text_if_changed(add_files_, window_.tr("btn_add_files"));
    set_text_if_changed(add_folder_, window_.tr("btn_add_folder"));
    set_text_if_changed(remove_, window_.tr("btn_remove_selected"));
    set_text_if_changed(clear_, window_.tr("btn_clear_list"));
    if (list_) {
        name_unseen_control(list_->handle(), window_.tr("label_file_list"));
    }
}

void CsvListPart::remove_selected() {
    const std::vector<std::size_t> rows = list_->selected_rows();
    if (rows.empty()) {
        return;
    }
    files_.remove(rows);
    list_->select_near(rows.front());
}

bool CsvListPart::shortcut(WPARAM key, HWND run, const std::function<void()>& start) {
    if (key == 'O') {
        if (IsWindowEnabled(add_files_)) {
            files_.add_files();
        }
        return true;
    }
    if (key == VK_RETURN) {
        if (IsWindowEnabled(run)) {
            start();
        }
        return true;
    }
    return false;
}

bool CsvListPart::command(int id, int code) {
    if (id < first_id_ || id >= first_id_ + IDS) {
        return false;
    }
    if (code != BN_CLICKED) {
        return true;
    }
    switch (id - first_id_) {
        case ADD_FILES:
            files_.add_files();
            break;
        case ADD_FOLDER:
            files_.add_folder();
            break;
        case REMOVE:
            remove_selected();
            break;
        case CLEAR:
            on_clear_();
            break;
        default:
            break;
    }
    return true;
}

bool CsvListPart::notify(NMHDR& header, LRESULT& result) {
    return list_ && list_->notify(header, result, [this] { remove_selected(); });
}

bool CsvListPart::draw_item(const DRAWITEMSTRUCT& item) {
    ButtonLook look;
    if (item.hwndItem == add_files_ || item.hwndItem == add_folder_) {
        look = view_button_look(ButtonRole::Plain, dark_, text_font_);
    } else if (item.hwndItem == remove_) {
        look = view_button_look(ButtonRole::Warning, dark_, text_font_);
    } else if (item.hwndItem == clear_) {
        look = view_button_look(ButtonRole::Danger, dark_, text_font_);
    } else {
        return false;
    }
    paint_button(item, look);
    return true;
}

}  // namespace gui_win32
