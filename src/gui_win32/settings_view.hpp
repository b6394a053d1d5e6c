// The settings view painted with Win32 controls on a scrollable page: language and appearance,
// the conversion switches, the delimiter and encoding overrides, the output folder with its
// browse and clear buttons, and the shell integration switches in their panel. Every control
// shows what is saved; a change goes to the model (dashboard::SettingsModel, WindowModel), which
// saves it or puts it back. Window's thread only.
#pragma once

#include <windows.h>

#include <vector>

#include "config/stored_settings.hpp"
#include "dashboard/dashboard.hpp"
#include "gui_win32/scroll_page.hpp"

namespace gui_win32 {

class SettingsView {
  public:
    SettingsView(HWND parent, dashboard::Dashboard& model);
    ~SettingsView();
    SettingsView(const SettingsView&) = delete;
    SettingsView& operator=(const SettingsView&) = delete;

    HWND frame() const { return page_.frame; }
    // Control ids of this view lie in [FIRST_ID, LAST_ID].
    static constexpr int FIRST_ID = 600;
    static constexpr int LAST_ID = 649;

    void layout();
    void recolor(bool dark);
    void retranslate();

    // WM_COMMAND / WM_DRAWITEM of this view's controls; true when handled.
    bool command(int id, int code);
    bool draw_item(const DRAWITEMSTRUCT& item);

  private:
    struct Switch {
        HWND control;
        const char* text_key;
        config::SwitchSetting field;
        int id;
    };
    struct Keyed {
        HWND control;
        const char* text_key;
    };

    HWND add_label(HWND parent, const char* name, const char* text_key);
    HWND add_menu(HWND parent, const char* name, int id, const char* name_key);
    void add_switch(std::vector<Switch>& into, HWND parent, const char* name, const char* text_key,
                    config::SwitchSetting field, int id);
    void show_state();
    int menu_width(HWND menu) const;

    dashboard::Dashboard& model_;
    ScrollPage page_;
    HWND title_ = nullptr;
    HWND container_ = nullptr;
    HWND lbl_lang_ = nullptr;
    HWND language_ = nullptr;
    HWND lbl_appearance_ = nullptr;
    HWND appearance_ = nullptr;
    std::vector<Switch> switches_;  // the five conversion switches
    HWND lbl_delimiter_ = nullptr;
    HWND delimiter_ = nullptr;
    HWND lbl_encoding_ = nullptr;
    HWND encoding_ = nullptr;
    HWND detect_ = nullptr;
    HWND output_frame_ = nullptr;
    HWND lbl_output_dir_ = nullptr;
    HWND entry_output_dir_ = nullptr;
    HWND choose_folder_ = nullptr;
    HWND clear_output_dir_ = nullptr;
    HWND clear_tip_ = nullptr;  // says what "X" does
    HWND integ_frame_ = nullptr;
    HWND integ_title_ = nullptr;
    std::vector<Switch> integration_;  // context menu, desktop, start menu
    std::vector<Keyed> texts_;         // controls showing an interface text
    std::vector<Keyed> names_;         // controls named for assistive technology by a text
    HFONT title_font_ = nullptr;
    HFONT text_font_ = nullptr;
    bool dark_ = false;
    bool showing_state_ = false;
};

}  // namespace gui_win32
