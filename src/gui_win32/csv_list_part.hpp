// What the batch and merge views share: the view's frame and title, the row of list buttons
// (add files, add a folder, remove the selection, clear) and the file list painted from its
// model. Each view lays out the rest around it. Window's thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "dashboard/file_list.hpp"
#include "dashboard/window_model.hpp"
#include "gui_win32/file_list_box.hpp"

namespace gui_win32 {

class CsvListPart {
  public:
    struct Names {
        const char* frame;
        const char* title;
        const char* title_key;
        const char* controls;
        const char* add_files;
        const char* add_folder;
        const char* remove;
        const char* clear;
        const char* list;
    };
    // Control ids of the part: first_id to first_id + 4.
    static constexpr int IDS = 5;

    // Builds the frame with the title and the list buttons; the list is created by
    // build_list(), so that the view's own controls between them keep the Tab order of the
    // layout.
    CsvListPart(HWND parent, dashboard::FileListModel& files, dashboard::WindowModel& window,
                const Names& names, int first_id, std::function<void()> on_clear);
    ~CsvListPart();
    CsvListPart(const CsvListPart&) = delete;
    CsvListPart& operator=(const CsvListPart&) = delete;

    void build_list();

    HWND frame() const { return frame_; }
    FileListBox& list() { return *list_; }
    HFONT text_font() const { return text_font_; }
    HFONT button_font() const { return button_font_; }
    bool dark() const { return dark_; }

    // Places the title and the buttons; returns the y below the buttons' padding.
    int layout_top(int width);
    void recolor(bool dark);
    void retranslate();
    // Width of a view button for its text: at least 140 px.
    int button_width(HWND button) const;

    // "Auswahl entfernen" and Delete on the list: every selected entry goes.
    void remove_selected();
    // A list view's keys with Ctrl: O adds files (when the add-files button can be clicked),
    // Return clicks `run` when it can be clicked, by calling `start`. True for either key.
    bool shortcut(WPARAM key, HWND run, const std::function<void()>& start);

    bool command(int id, int code);
    bool notify(NMHDR& header, LRESULT& result);
    bool draw_item(const DRAWITEMSTRUCT& item);

  private:
    dashboard::FileListModel& files_;
    dashboard::WindowModel& window_;
    Names names_;
    int first_id_;
    std::function<void()> on_clear_;
    HWND frame_ = nullptr;
    HWND title_ = nullptr;
    HWND controls_ = nullptr;
    HWND add_files_ = nullptr;
    HWND add_folder_ = nullptr;
    HWND remove_ = nullptr;
    HWND clear_ = nullptr;
    std::unique_ptr<FileListBox> list_;
    HFONT title_font_ = nullptr;
    HFONT text_font_ = nullptr;
    HFONT button_font_ = nullptr;
    bool dark_ = false;
};

// Sets `control`'s text when it differs (a change repaints and notifies).
void set_text_if_changed(HWND control, const std::string& text);
// A tooltip on `button` naming the keys that click it ("Ctrl+O").
void show_keys_as_tooltip(HWND button, const wchar_t* keys);
// Names a control that shows no text of its own (a frame, a list, a bar): its accessible name,
// and its window text, which the system's accessibility reads where no name was set.
void name_unseen_control(HWND control, const std::string& name);

}  // namespace gui_win32
