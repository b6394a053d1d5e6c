#include "gui_win32/file_list_box.hpp"

#include <uxtheme.h>

#include <algorithm>

#include "gui_win32/accessible.hpp"
#include "gui_win32/controls.hpp"

namespace gui_win32 {

namespace {

constexpr ColorPair LIST_FILL{0xFFFFFF, 0x2B2B2B};
constexpr ColorPair LIST_TEXT{0x000000, 0xEEEEEE};
constexpr std::uint32_t SELECTION = 0x1F538D;
constexpr int TEXT_INSET = 4;
// A green and a red that stand out from the list's fill in either appearance.
constexpr ColorPair CONVERTED_MARK{0x1A7F37, 0x3FB950};
constexpr ColorPair FAILED_MARK{0xCF222E, 0xFF7B72};

// A check or a cross in the square `box`, drawn with lines (no font need have the signs).
void paint_mark(HDC dc, const RECT& box, bool converted, COLORREF colour) {
    const int size = box.right - box.left;
    HPEN pen = CreatePen(PS_SOLID, std::max(2, size / 8), colour);
    HGDIOBJ old = SelectObject(dc, pen);
    const auto at = [&](double x, double y) {
        return POINT{box.left + static_cast<int>(x * size), box.top + static_cast<int>(y * size)};
    };
    if (converted) {
        const POINT check[] = {at(0.18, 0.52), at(0.42, 0.76), at(0.84, 0.26)};
        Polyline(dc, check, 3);
    } else {
        const POINT one[] = {at(0.22, 0.22), at(0.78, 0.78)};
        const POINT other[] = {at(0.78, 0.22), at(0.22, 0.78)};
        Polyline(dc, one, 2);
        Polyline(dc, other, 2);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

int text_width(HDC dc, const std::wstring& text, std::size_t head, std::size_t tail) {
    std::wstring shown = text.substr(0, head) + L"\u2026" + text.substr(text.size() - tail);
    SIZE size{};
    GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    return size.cx;
}

bool is_low_surrogate(wchar_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::wstring shortened_in_middle(HDC dc, const std::wstring& text, int width) {
    SIZE whole{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &whole);
    if (whole.cx <= width || text.empty()) {
        return text;
    }
    // The file name with its separator stays whole where it fits beside some of the start; the
    // start then keeps what room is left.
    const std::size_t separator = text.find_last_of(L"\\/");
    if (separator != std::wstring::npos && separator > 0) {
        const std::size_t name = text.size() - separator;
        std::size_t low = 0;
        std::size_t high = separator;
        while (low < high) {
            const std::size_t middle = (low + high + 1) / 2;
            if (text_width(dc, text, middle, name) <= width) {
                low = middle;
            } else {
                high = middle - 1;
            }
        }
        if (low > 0 && is_low_surrogate(text[low])) {
            --low;
        }
        if (low > 0) {
            return text.substr(0, low) + L"\u2026" + text.substr(separator);
        }
    }
    // Otherwise the most characters kept that still fit, found by halving.
    std::size_t low = 0;
    std::size_t high = text.size() - 1;
    const auto split = [&text](std::size_t kept) {
        std::size_t head = kept / 2;
        std::size_t tail = kept - head;
        // A character outside the basic plane is kept whole or not at all.
        if (head > 0 && head < text.size() && is_low_surrogate(text[head])) {
            --head;
        }
        if (tail > 0 && is_low_surrogate(text[text.size() - tail])) {
            --tail;
        }
        return std::pair{head, tail};
    };
    while (low < high) {
        const std::size_t middle = (low + high + 1) / 2;
        const auto [head, tail] = split(middle);
        if (text_width(dc, text, head, tail) <= width) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    const auto [head, tail] = split(low);
    return text.substr(0, head) + L"\u2026" + text.substr(text.size() - tail);
}

FileListBox::FileListBox(HWND parent, const char* name, int id) {
    list_ = create_control(
        parent, WC_LISTVIEWW, name,
        WS_TABSTOP | WS_GROUP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | LVS_OWNERDATA,
        id);
    ListView_SetExtendedListViewStyle(list_,
                                      LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
    font_ = create_font(list_, 16, false, L"Segoe UI");
    SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // The rows' height follows the small image list: the text's height and 1 px above and below.
    HDC dc = GetDC(list_);
    HGDIOBJ old = SelectObject(dc, font_);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(list_, dc);
    row_height_ = ImageList_Create(1, metrics.tmHeight + scaled(list_, 2), ILC_COLOR, 1, 0);
    ListView_SetImageList(list_, row_height_, LVSIL_SMALL);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH;
    column.fmt = LVCFMT_LEFT;
    column.cx = 10;
    ListView_InsertColumn(list_, 0, &column);
    set_dark(false);
}

FileListBox::~FileListBox() {
    DeleteObject(font_);
    ImageList_Destroy(row_height_);
}

void FileListBox::show_entries(const std::vector<std::string>& entries) {
    const bool appended = entries.size() >= entries_.size() &&
                          std::equal(entries_.begin(), entries_.end(), entries.begin());
    if (!appended) {
        shown_.clear();
        ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    }
    for (std::size_t i = shown_.size(); i < entries.size(); ++i) {
        shown_.push_back(wide(entries[i]));
    }
    entries_ = entries;
    ListView_SetItemCountEx(list_, static_cast<int>(shown_.size()), LVSICF_NOSCROLL);
    fit_column();
    InvalidateRect(list_, nullptr, TRUE);
}

std::vector<std::size_t> FileListBox::selected_rows() const {
    std::vector<std::size_t> rows;
    for (int row = ListView_GetNextItem(list_, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(list_, row, LVNI_SELECTED)) {
        rows.push_back(static_cast<std::size_t>(row));
    }
    return rows;
}

void FileListBox::select_near(std::size_t row) {
    if (shown_.empty()) {
        return;
    }
    const int chosen = static_cast<int>(std::min(row, shown_.size() - 1));
    ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemState(list_, chosen, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetSelectionMark(list_, chosen);
    ListView_EnsureVisible(list_, chosen, FALSE);
}

void FileListBox::show_marks(MarkOf mark_of) {
    mark_of_ = std::move(mark_of);
    set_accessible_child_descriptions(list_, [this](long child) -> std::optional<std::wstring> {
        // Child 1 is the first row.
        const auto mark = child >= 1 ? mark_at(static_cast<std::size_t>(child - 1)) : std::nullopt;
        return mark ? std::optional(wide(mark->description)) : std::nullopt;
    });
    InvalidateRect(list_, nullptr, TRUE);
}

std::optional<FileListBox::Mark> FileListBox::mark_at(std::size_t row) const {
    if (!mark_of_ || row >= entries_.size()) {
        return std::nullopt;
    }
    return mark_of_(entries_[row]);
}

void FileListBox::set_dark(bool dark) {
    dark_ = dark;
    ListView_SetBkColor(list_, LIST_FILL.in(dark));
    ListView_SetTextBkColor(list_, LIST_FILL.in(dark));
    ListView_SetTextColor(list_, LIST_TEXT.in(dark));
    // Dark scroll bars where Windows has them (10 from 1809 on).
    SetWindowTheme(list_, dark ? L"DarkMode_Explorer" : L"Explorer", nullptr);
    InvalidateRect(list_, nullptr, TRUE);
}

void FileListBox::move(int x, int y, int width, int height) {
    MoveWindow(list_, x, y, width, height, TRUE);
    fit_column();
}

void FileListBox::fit_column() {
    // One column as wide as the list inside its vertical scroll bar: rows never need a
    // horizontal one, long paths are shortened instead.
    RECT area;
    GetClientRect(list_, &area);
    const int width = std::max(0, static_cast<int>(area.right - area.left));
    if (ListView_GetColumnWidth(list_, 0) != width) {
        ListView_SetColumnWidth(list_, 0, width);
    }
}

bool FileListBox::notify(NMHDR& header, LRESULT& result, const std::function<void()>& on_delete) {
    if (header.hwndFrom != list_) {
        return false;
    }
    switch (header.code) {
        case LVN_GETDISPINFOW: {
            auto& item = reinterpret_cast<NMLVDISPINFOW&>(header).item;
            if ((item.mask & LVIF_TEXT) != 0 && item.iItem >= 0 &&
                static_cast<std::size_t>(item.iItem) < shown_.size() && item.cchTextMax > 0) {
                const std::wstring& text = shown_[static_cast<std::size_t>(item.iItem)];
                const auto length =
                    std::min(text.size(), static_cast<std::size_t>(item.cchTextMax - 1));
                std::copy_n(text.begin(), length, item.pszText);
                item.pszText[length] = L'\0';
            }
            result = 0;
            return true;
        }
        case LVN_GETINFOTIPW: {
            auto& tip = reinterpret_cast<NMLVGETINFOTIPW&>(header);
            if (tip.iItem >= 0 && static_cast<std::size_t>(tip.iItem) < shown_.size() &&
                tip.cchTextMax > 0) {
                std::wstring text = shown_[static_cast<std::size_t>(tip.iItem)];
                if (const auto mark = mark_at(static_cast<std::size_t>(tip.iItem))) {
                    text += L"\n" + wide(mark->description);
                }
                const auto length =
                    std::min(text.size(), static_cast<std::size_t>(tip.cchTextMax - 1));
                std::copy_n(text.begin(), length, tip.pszText);
                tip.pszText[length] = L'\0';
            }
            result = 0;
            return true;
        }
        case LVN_KEYDOWN: {
            const WORD key = reinterpret_cast<NMLVKEYDOWN&>(header).wVKey;
            if (key == VK_DELETE) {
                on_delete();
            } else if (key == 'A' && GetKeyState(VK_CONTROL) < 0) {
                ListView_SetItemState(list_, -1, LVIS_SELECTED, LVIS_SELECTED);
            }
            result = 0;
            return true;
        }
        case NM_CUSTOMDRAW: {
            auto& draw = reinterpret_cast<NMLVCUSTOMDRAW&>(header);
            if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
                result = CDRF_NOTIFYITEMDRAW;
            } else if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT && paint_row(draw)) {
                result = CDRF_SKIPDEFAULT;
            } else {
                result = CDRF_DODEFAULT;
            }
            return true;
        }
        default:
            return false;
    }
}

bool FileListBox::paint_row(NMLVCUSTOMDRAW& draw) {
    const auto row = static_cast<int>(draw.nmcd.dwItemSpec);
    if (row < 0 || static_cast<std::size_t>(row) >= shown_.size()) {
        return false;
    }
    RECT bounds{};
    ListView_GetItemRect(list_, row, &bounds, LVIR_BOUNDS);
    RECT area;
    GetClientRect(list_, &area);
    bounds.left = area.left;
    bounds.right = area.right;
    const UINT state = ListView_GetItemState(list_, row, LVIS_SELECTED | LVIS_FOCUSED);
    const bool selected = (state & LVIS_SELECTED) != 0;
    HDC dc = draw.nmcd.hdc;
    HBRUSH fill = CreateSolidBrush(selected ? rgb(SELECTION) : LIST_FILL.in(dark_));
    FillRect(dc, &bounds, fill);
    DeleteObject(fill);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, selected ? RGB(0xFF, 0xFF, 0xFF) : LIST_TEXT.in(dark_));
    HGDIOBJ old = SelectObject(dc, font_);
    RECT text_area = bounds;
    InflateRect(&text_area, -scaled(list_, TEXT_INSET), 0);
    if (const auto mark = mark_at(static_cast<std::size_t>(row))) {
        const int size = bounds.bottom - bounds.top;
        const RECT box{text_area.left, bounds.top, text_area.left + size, bounds.bottom};
        const COLORREF colour = selected          ? RGB(0xFF, 0xFF, 0xFF)
                                : mark->converted ? CONVERTED_MARK.in(dark_)
                                                  : FAILED_MARK.in(dark_);
        paint_mark(dc, box, mark->converted, colour);
        text_area.left += size + scaled(list_, TEXT_INSET);
    }
    const std::wstring shown = shortened_in_middle(dc, shown_[static_cast<std::size_t>(row)],
                                                   text_area.right - text_area.left);
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &text_area,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    const auto ui_state = SendMessageW(list_, WM_QUERYUISTATE, 0, 0);
    if ((state & LVIS_FOCUSED) != 0 && GetFocus() == list_ && (ui_state & UISF_HIDEFOCUS) == 0) {
        DrawFocusRect(dc, &bounds);
    }
    return true;
}

}  // namespace gui_win32
