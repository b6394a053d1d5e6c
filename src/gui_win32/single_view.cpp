#include "gui_win32/single_view.hpp"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>

#include "gui_win32/controls.hpp"
#include "gui_win32/entry_frame.hpp"
#include "gui_win32/option_menu.hpp"
#include "gui_win32/owner_drawn.hpp"
#include "gui_win32/panel.hpp"
#include "gui_win32/text_measure.hpp"

namespace gui_win32 {

namespace {

enum Id : int {
    ID_FILE_ENTRY = SingleView::FIRST_ID,
    ID_CLEAR,
    ID_BROWSE,
    ID_COMBO_DESIGN,
    ID_CUSTOM_DESIGN,
    ID_PREVIEW,
    ID_CONVERT,
};

constexpr int CONTROL_HEIGHT = 28;
// The preview's panel is rounded as the buttons are.
constexpr int CORNER_RADIUS = VIEW_BUTTON_CORNER_RADIUS;

// The height of a line of text in `font`.
int line_height(HWND control, HFONT font) {
    HDC dc = GetDC(control);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return metrics.tmHeight;
}

// A cell's text as one line: the rows of the grid are one line high, so a line break inside a
// value shows as a blank.
std::wstring one_line(const std::string& text) {
    std::wstring line = wide(text);
    for (size_t at = 0; at < line.size(); ++at) {
        if (line[at] == L'\r' && at + 1 < line.size() && line[at + 1] == L'\n') {
            line.erase(at, 1);
        }
        if (line[at] == L'\r' || line[at] == L'\n') {
            line[at] = L' ';
        }
    }
    return line;
}

void set_text(HWND control, const std::string& text) {
    set_control_text(control, wide(text));
}

}  // namespace

SingleView::SingleView(HWND parent, dashboard::Dashboard& model) : model_(model) {
    auto& window = model_.window;
    frame_ = create_panel(parent, "frame_single", L"");
    make_fonts();

    title_ = create_control(frame_, WC_STATICW, "lbl_single_title", SS_LEFT | SS_NOPREFIX, 0);
    SendMessageW(title_, WM_SETFONT, reinterpret_cast<WPARAM>(title_font_), FALSE);

    // A label names the control created right after it for assistive technology; the entries'
    // names are set outright, their placeholders being no labels.
    file_entry_ =
        create_control(frame_, WC_EDITW, "file_entry", WS_TABSTOP | ES_AUTOHSCROLL, ID_FILE_ENTRY);
    frame_entry(file_entry_);
    report_return_key(file_entry_);
    clear_ =
        create_control(frame_, WC_BUTTONW, "btn_clear", WS_TABSTOP | BS_OWNERDRAW, ID_CLEAR, L"X");
    track_hover(clear_);
    browse_ =
        create_control(frame_, WC_BUTTONW, "btn_browse", WS_TABSTOP | BS_OWNERDRAW, ID_BROWSE);
    track_hover(browse_);

    style_label_ = create_control(frame_, WC_STATICW, "lbl_style", SS_LEFT | SS_NOPREFIX, 0);
    // The same option menu as the settings' ones, painted in the window's colours.
    combo_design_ =
        create_option_menu(frame_, "combo_design", ID_COMBO_DESIGN, text_font_,
                           text_extent(frame_, text_font_, L"Ag").cy + scaled(frame_, 8));
    custom_design_ = create_control(frame_, WC_EDITW, "entry_custom_design",
                                    WS_TABSTOP | ES_AUTOHSCROLL, ID_CUSTOM_DESIGN);
    frame_entry(custom_design_);
    report_return_key(custom_design_);
    SendMessageW(custom_design_, EM_SETCUEBANNER, TRUE,
                 reinterpret_cast<LPARAM>(L"z.B. TableStyleMedium 2"));
    set_accessible_name(custom_design_, L"z.B. TableStyleMedium 2");

    container_ = create_panel(frame_, "preview_container", L"");
    round_panel(container_, CORNER_RADIUS);
    preview_label_ = create_control(container_, WC_STATICW, "lbl_prev", SS_CENTER | SS_NOPREFIX, 0);
    SendMessageW(preview_label_, WM_SETFONT, reinterpret_cast<WPARAM>(bold_font_), FALSE);
    // What the read found, or why the sample stands; wrapped where it is longer than the panel.
    preview_info_ =
        create_control(container_, WC_STATICW, "lbl_preview_info", SS_CENTER | SS_NOPREFIX, 0);
    preview_ = create_control(
        container_, WC_LISTVIEWW, "preview_grid",
        LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER | LVS_SINGLESEL | WS_TABSTOP,
        ID_PREVIEW);
    ListView_SetExtendedListViewStyle(preview_, LVS_EX_DOUBLEBUFFER);

    convert_ =
        create_control(frame_, WC_BUTTONW, "btn_convert", WS_TABSTOP | BS_OWNERDRAW, ID_CONVERT);
    track_hover(convert_);

    for (HWND control : {file_entry_, style_label_, custom_design_, preview_info_}) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(text_font_), FALSE);
    }
    SendMessageW(preview_, WM_SETFONT, reinterpret_cast<WPARAM>(text_font_), FALSE);

    model_.single.on_preview_built([this] { rebuild_preview(); });
    model_.single.on_changed([this] {
        show_state();
        InvalidateRect(preview_, nullptr, TRUE);
    });
    retranslate();
    recolor(window.dark());
    rebuild_preview();
}

SingleView::~SingleView() {
    for (HFONT font : {title_font_, text_font_, bold_font_, header_font_, button_font_}) {
        DeleteObject(font);
    }
}

void SingleView::make_fonts() {
    title_font_ = create_font(frame_, 18, true);  // 24 px
    text_font_ = create_font(frame_, 10, false);
    bold_font_ = create_font(frame_, 10, true);
    header_font_ = create_font(frame_, 10, true, nullptr, true);
    button_font_ = create_font(frame_, 10, true, display_font_family());
}

void SingleView::retranslate() {
    auto& window = model_.window;
    set_text(title_, window.tr("nav_single"));
    const std::wstring placeholder = wide(window.tr("placeholder_csv"));
    SendMessageW(file_entry_, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(placeholder.c_str()));
    set_accessible_name(file_entry_, placeholder);
    set_text(browse_, window.tr("btn_browse"));
    set_text(style_label_, window.tr("label_design"));
    set_accessible_name(combo_design_, wide(window.tr("label_design")));
    set_text(preview_label_, window.tr("label_preview"));
    set_accessible_name(preview_, wide(window.tr("label_preview")));
    SetWindowTextW(preview_, wide(window.tr("label_preview")).c_str());
    set_text(convert_, window.tr("btn_convert"));
    show_state();
    layout();
}

void SingleView::show_state() {
    // Setting texts from here sends change notifications that must not go back to the model.
    showing_state_ = true;
    auto& single = model_.single;
    set_entry_text(file_entry_, single.file_path());
    set_menu_entries(combo_design_, single.design_names());
    show_menu_value(combo_design_, single.design_shown());
    set_text(custom_design_, single.custom_design_text());
    ShowWindow(custom_design_, single.custom_entry_visible() ? SW_SHOW : SW_HIDE);
    const std::wstring info = wide(single.preview_info());
    if (window_text(preview_info_) != info) {
        set_control_text(preview_info_, info);
        set_accessible_name(preview_info_, info);
        layout();
    }
    // A conversion runs in the background: no second one until its box is dismissed.
    EnableWindow(convert_, single.converting() ? FALSE : TRUE);
    showing_state_ = false;
}

void SingleView::rebuild_preview() {
    set_entry_text(file_entry_, model_.single.file_path());
    const auto& cells = model_.single.preview_cells();
    SendMessageW(preview_, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(preview_);
    if (ListView_GetImageList(preview_, LVSIL_SMALL) == nullptr) {
        // The rows' height follows the small image list: the text's height and 5 px above and
        // below. Set before the rows exist, which are measured as they are inserted.
        HDC screen = GetDC(preview_);
        HGDIOBJ previous = SelectObject(screen, header_font_);
        TEXTMETRICW metrics{};
        GetTextMetricsW(screen, &metrics);
        SelectObject(screen, previous);
        ReleaseDC(preview_, screen);
        row_height_ = metrics.tmHeight + scaled(preview_, 10);
        ListView_SetImageList(preview_, ImageList_Create(1, row_height_, ILC_COLOR, 1, 0),
                              LVSIL_SMALL);
    }
    while (ListView_DeleteColumn(preview_, 0)) {
    }
    const size_t columns = cells.empty() ? 0 : cells.front().size();
    for (size_t c = 0; c < columns; ++c) {
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_WIDTH;
        column.fmt = LVCFMT_LEFT;
        column.cx = 10;
        ListView_InsertColumn(preview_, static_cast<int>(c), &column);
    }
    for (size_t r = 0; r < cells.size(); ++r) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(r);
        std::wstring first = cells[r].empty() ? L"" : wide(cells[r][0]);
        item.pszText = first.data();
        ListView_InsertItem(preview_, &item);
        for (size_t c = 1; c < cells[r].size() && c < columns; ++c) {
            std::wstring text = wide(cells[r][c]);
            ListView_SetItemText(preview_, static_cast<int>(r), static_cast<int>(c), text.data());
        }
    }
    // Each column as wide as its longest text (bold header included) with 20 px on each side.
    HDC dc = GetDC(preview_);
    HGDIOBJ old = SelectObject(dc, header_font_);
    for (size_t c = 0; c < columns; ++c) {
        int widest = 0;
        for (size_t r = 0; r < cells.size(); ++r) {
            if (c >= cells[r].size()) {
                continue;
            }
            SelectObject(dc, r == 0 ? header_font_ : text_font_);
            const std::wstring text = one_line(cells[r][c]);
            SIZE size{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            widest = std::max(widest, static_cast<int>(size.cx));
        }
        ListView_SetColumnWidth(preview_, static_cast<int>(c), widest + scaled(preview_, 40));
    }
    SelectObject(dc, old);
    ReleaseDC(preview_, dc);
    SendMessageW(preview_, WM_SETREDRAW, TRUE, 0);
    layout();
    InvalidateRect(preview_, nullptr, TRUE);
}

void SingleView::layout() {
    RECT area;
    GetClientRect(frame_, &area);
    const auto s = [this](int length) { return scaled(frame_, length); };
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const int control_height = s(CONTROL_HEIGHT);

    // The title's row is as high as its text, as a label's is.
    int y = s(20);
    const int title_height = line_height(title_, title_font_);
    MoveWindow(title_, s(20), y, width - s(40), title_height, TRUE);
    y += title_height + s(10);

    // controls_frame: padding 20 x 10; path row, then the style row.
    y += s(10);
    int x = s(20);
    MoveWindow(file_entry_, x, y, s(300), control_height, TRUE);
    x += s(300) + s(10);
    MoveWindow(clear_, x, y, s(30), control_height, TRUE);
    x += s(30) + s(10);
    MoveWindow(browse_, x, y, s(100), control_height, TRUE);
    y += control_height + s(10);

    x = s(20);
    HDC dc = GetDC(style_label_);
    HGDIOBJ old = SelectObject(dc, text_font_);
    const std::wstring label = window_text(style_label_);
    SIZE label_size{};
    GetTextExtentPoint32W(dc, label.c_str(), static_cast<int>(label.size()), &label_size);
    SelectObject(dc, old);
    ReleaseDC(style_label_, dc);
    MoveWindow(style_label_, x, y + (control_height - label_size.cy) / 2, label_size.cx + s(2),
               label_size.cy, TRUE);
    x += label_size.cx + s(10);
    MoveWindow(combo_design_, x, y, s(220), s(300), TRUE);
    x += s(220) + s(10);
    MoveWindow(custom_design_, x, y, s(150), control_height, TRUE);
    y += control_height + s(10);

    // The convert button sits at the bottom; the preview's panel takes the height between.
    const int convert_height = s(40);
    const int convert_y = height - s(20) - convert_height;
    MoveWindow(convert_, s(20), convert_y, width - s(40), convert_height, TRUE);

    const int container_top = y + s(10);
    const int container_height = std::max(0, convert_y - s(20) - s(10) - container_top);
    MoveWindow(container_, s(20), container_top, width - s(40), container_height, TRUE);

    const int inner_width = width - s(40);
    MoveWindow(preview_label_, 0, s(10), inner_width, s(20), TRUE);
    const int info_width = std::max(0, inner_width - s(40));
    RECT info_area{0, 0, info_width, 0};
    HDC info_dc = GetDC(preview_info_);
    HGDIOBJ old_font = SelectObject(info_dc, text_font_);
    const std::wstring info = window_text(preview_info_);
    DrawTextW(info_dc, info.c_str(), static_cast<int>(info.size()), &info_area,
              DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(info_dc, old_font);
    ReleaseDC(preview_info_, info_dc);
    const int info_height = info.empty() ? 0 : static_cast<int>(info_area.bottom) + s(4);
    MoveWindow(preview_info_, s(20), s(10) + s(20), info_width, info_height, TRUE);
    // The size of all rows and columns, without scroll bars where it fits.
    int grid_width = 0;
    const int columns = Header_GetItemCount(ListView_GetHeader(preview_));
    for (int c = 0; c < columns; ++c) {
        grid_width += ListView_GetColumnWidth(preview_, c);
    }
    const int grid_height = ListView_GetItemCount(preview_) * row_height_;
    const int grid_top = s(10) + s(20) + info_height + s(10);
    const int room_width = std::max(0, inner_width - s(40));
    const int room_height = std::max(0, container_height - grid_top - s(20));
    // The list view keeps room for a scroll bar along each edge; with that room given, all
    // rows fit and no scroll bar shows (its background is the panel's, so the room is unseen).
    const int shown_width =
        std::min(grid_width + GetSystemMetrics(SM_CXVSCROLL) + s(4), room_width);
    int shown_height = std::min(grid_height + GetSystemMetrics(SM_CYHSCROLL) + s(4), room_height);
    // Centred; a grid wider than the room starts at the room's left edge and scrolls.
    const int left = std::clamp((inner_width - grid_width) / 2, std::min(s(20), inner_width),
                                std::max(s(20), inner_width - s(20) - shown_width));
    MoveWindow(preview_, left, grid_top, shown_width, shown_height, TRUE);
    // With the horizontal scroll bar shown the list view may still find the rows a little too
    // high for what is left and add a vertical one: it gets the height it asks for.
    while ((GetWindowLongW(preview_, GWL_STYLE) & WS_VSCROLL) != 0 && shown_height < room_height) {
        shown_height = std::min(room_height, shown_height + s(4));
        MoveWindow(preview_, left, grid_top, shown_width, shown_height, TRUE);
    }
}

void SingleView::recolor(bool dark) {
    dark_ = dark;
    set_panel_fill(frame_, WINDOW_FILL.in(dark));
    set_panel_fill(container_, PANEL_FILL.in(dark));
    const COLORREF fill = PANEL_FILL.in(dark);
    ListView_SetBkColor(preview_, fill);
    ListView_SetTextBkColor(preview_, fill);
    const wchar_t* theme = dark ? L"DarkMode_CFD" : nullptr;
    // The opened list's scroll bar follows the appearance where Windows can.
    SetWindowTheme(combo_design_, theme, nullptr);
    set_menu_dark(combo_design_, dark);
    SetWindowTheme(file_entry_, theme, nullptr);
    repaint_entry_frame(file_entry_);
    SetWindowTheme(custom_design_, theme, nullptr);
    repaint_entry_frame(custom_design_);
    // The preview's scroll bars follow the appearance too.
    SetWindowTheme(preview_, dark ? L"DarkMode_Explorer" : nullptr, nullptr);
    for (HWND control : {title_, file_entry_, clear_, browse_, style_label_, combo_design_,
                         custom_design_, preview_label_, preview_info_, preview_, convert_}) {
        InvalidateRect(control, nullptr, TRUE);
    }
}

bool SingleView::shortcut(WPARAM key) {
    if (key == 'O') {
        if (IsWindowEnabled(browse_)) {
            model_.single.browse_file();
        }
        return true;
    }
    if (key == VK_RETURN) {
        if (IsWindowEnabled(convert_)) {
            model_.single.convert();
        }
        return true;
    }
    return false;
}

bool SingleView::command(int id, int code) {
    auto& single = model_.single;
    switch (id) {
        case ID_FILE_ENTRY:
            if (showing_state_) {
                return true;
            }
            if (code == EN_CHANGE) {
                single.set_file_path(utf8(window_text(file_entry_)));
            } else if (code == EN_KILLFOCUS || code == EN_RETURN_PRESSED) {
                single.set_file_path(utf8(window_text(file_entry_)));
                single.commit_file_path();
            }
            return true;
        case ID_CUSTOM_DESIGN:
            if (showing_state_) {
                return true;
            }
            if (code == EN_CHANGE) {
                single.set_custom_design_text(utf8(window_text(custom_design_)));
            } else if (code == EN_KILLFOCUS || code == EN_RETURN_PRESSED) {
                single.set_custom_design_text(utf8(window_text(custom_design_)));
                single.commit_custom_design();
            }
            return true;
        case ID_COMBO_DESIGN:
            if (!showing_state_) {
                if (const auto chosen = chosen_entry(combo_design_, code)) {
                    single.choose_design(*chosen);
                }
            }
            return true;
        case ID_CLEAR:
            if (code == BN_CLICKED) {
                single.clear_file();
            }
            return true;
        case ID_BROWSE:
            if (code == BN_CLICKED) {
                single.browse_file();
            }
            return true;
        case ID_CONVERT:
            if (code == BN_CLICKED) {
                single.convert();
            }
            return true;
        default:
            return false;
    }
}

bool SingleView::notify(NMHDR& header, LRESULT& result) {
    if (header.hwndFrom != preview_) {
        return false;
    }
    if (header.code == NM_SETFOCUS || header.code == NM_KILLFOCUS) {
        InvalidateRect(preview_, nullptr, FALSE);  // the focus frame comes or goes
        return false;
    }
    if (header.code != NM_CUSTOMDRAW) {
        return false;
    }
    auto& draw = reinterpret_cast<NMLVCUSTOMDRAW&>(header);
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
        result = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        return true;
    }
    if (draw.nmcd.dwDrawStage == CDDS_POSTPAINT) {
        // The preview shows no selection, so the keyboard's focus on it shows as a frame in the
        // accent colour, as the entries show theirs.
        if (GetFocus() == preview_) {
            RECT area;
            GetClientRect(preview_, &area);
            HBRUSH accent = CreateSolidBrush(rgb(ACCENT));
            for (int i = 0; i < scaled(preview_, 2); ++i) {
                FrameRect(draw.nmcd.hdc, &area, accent);
                InflateRect(&area, -1, -1);
            }
            DeleteObject(accent);
        }
        result = CDRF_DODEFAULT;
        return true;
    }
    if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        // The row is painted here whole: its colours, its font and 20 px before each text. The
        // preview is a picture of the table, not a list to choose from: no selection shows.
        const auto paint = model_.single.preview_paint();
        const auto& cells = model_.single.preview_cells();
        const auto& values = model_.single.preview_values();
        const auto row = static_cast<size_t>(draw.nmcd.dwItemSpec);
        RECT bounds{};
        ListView_GetItemRect(preview_, static_cast<int>(row), &bounds, LVIR_BOUNDS);
        HDC dc = draw.nmcd.hdc;
        const dashboard::RowPaint look =
            row < paint.size() ? paint[row] : dashboard::RowPaint{std::nullopt, 0, false, false};
        HBRUSH fill =
            CreateSolidBrush(look.background ? rgb(*look.background) : PANEL_FILL.in(dark_));
        FillRect(dc, &bounds, fill);
        DeleteObject(fill);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, rgb(look.text));
        HGDIOBJ old =
            SelectObject(dc, look.bold ? (look.underline ? header_font_ : bold_font_) : text_font_);
        int x = bounds.left;
        for (size_t c = 0; row < cells.size() && c < cells[row].size(); ++c) {
            const int width = ListView_GetColumnWidth(preview_, static_cast<int>(c));
            const int padding = scaled(preview_, 20);
            RECT cell{x + padding, bounds.top, x + width - padding, bounds.bottom};
            const std::wstring text = one_line(cells[row][c]);
            // Numbers and dates to the right, as the sheet shows them.
            const bool value = row < values.size() && c < values[row].size() && values[row][c];
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &cell,
                      (value ? DT_RIGHT : DT_LEFT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            x += width;
        }
        SelectObject(dc, old);
        result = CDRF_SKIPDEFAULT;
        return true;
    }
    result = CDRF_DODEFAULT;
    return true;
}

bool SingleView::draw_item(const DRAWITEMSTRUCT& item) {
    if (item.hwndItem == combo_design_) {
        paint_menu_item(item, dark_);
        return true;
    }
    ButtonLook look;
    if (item.hwndItem == clear_) {
        look = view_button_look(ButtonRole::Danger, dark_, text_font_);
    } else if (item.hwndItem == browse_) {
        look = view_button_look(ButtonRole::Plain, dark_, text_font_);
    } else if (item.hwndItem == convert_) {
        look = view_button_look(ButtonRole::Accent, dark_, button_font_);
    } else {
        return false;
    }
    paint_button(item, look);
    return true;
}

}  // namespace gui_win32
