// The file list of the batch and merge views: a one-column list view that shows the entries its
// view hands it, in order, in the colours of the appearance. Several entries can be selected
// (Shift and Ctrl with the mouse or the arrow keys). A long path is shortened in the middle, so
// its file name stays in view; its tooltip shows it whole; a scroll bar shows when the entries do
// not fit. The list holds no entries of its own (owner data): thousands cost no more than a few.
// An entry can carry a mark, converted (a green check) or not (a red cross), whose description
// (the cause) its tooltip shows and screen readers read as the entry's description.
// Window's thread only.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gui_win32 {

// `text` as it fits into `width` pixels in the font selected into `dc`: whole when it fits,
// otherwise its start and its end around "…": the end from the last separator on (the file
// name) where that leaves room for some of the start, else the end getting the larger share.
std::wstring shortened_in_middle(HDC dc, const std::wstring& text, int width);

class FileListBox {
  public:
    // A list named `name` (a string literal) with control id `id`.
    FileListBox(HWND parent, const char* name, int id);
    ~FileListBox();
    FileListBox(const FileListBox&) = delete;
    FileListBox& operator=(const FileListBox&) = delete;

    HWND handle() const { return list_; }

    // Shows `entries`; entries appended since the last call are only added.
    void show_entries(const std::vector<std::string>& entries);
    // The selected entries' positions, in order; empty when none is selected.
    std::vector<std::size_t> selected_rows() const;
    // Makes the entry at `row` (or the last one, when the list is shorter) the current and only
    // selected one, so that the keys go on from where entries were removed.
    void select_near(std::size_t row);

    // How an entry was left by the last run.
    struct Mark {
        bool converted = false;
        std::string description;
    };
    using MarkOf = std::function<std::optional<Mark>(const std::string& entry)>;
    // Asks `mark_of` for each entry's mark whenever it paints or describes one; call again when
    // the marks change.
    void show_marks(MarkOf mark_of);

    // White with black text in the light appearance, "#2b2b2b" with "#eeeeee" in the dark one;
    // the selection stays "#1f538d".
    void set_dark(bool dark);
    void move(int x, int y, int width, int height);

    // WM_NOTIFY from the list: its texts, tooltips, painting, Ctrl+A (selects every entry) and
    // Delete, which calls `on_delete`. True when handled.
    bool notify(NMHDR& header, LRESULT& result, const std::function<void()>& on_delete);

  private:
    void fit_column();
    bool paint_row(NMLVCUSTOMDRAW& draw);
    std::optional<Mark> mark_at(std::size_t row) const;

    HWND list_ = nullptr;
    HFONT font_ = nullptr;
    HIMAGELIST row_height_ = nullptr;
    std::vector<std::string> entries_;
    std::vector<std::wstring> shown_;
    MarkOf mark_of_;
    bool dark_ = false;
};

}  // namespace gui_win32
