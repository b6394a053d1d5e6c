// The native Windows dashboard driven as a user drives it, through window messages: controls are
// found by their widget names, clicked, typed into and read; boxes and pickers are answered by a
// script. Runs under Wine on a virtual X display (Xvfb); without a display it cannot start.
//
// The fixture every window test shares: the window on an isolated base folder, a recording
// desktop and scripted dialogs.
#pragma once

// Before windows.h: the tests that read workbooks back talk to the host through sockets, and the
// window tests are compiled together as one file.
#include <winsock2.h>

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "config/test_support.hpp"
#include "gui_win32/controls.hpp"
#include "gui_win32/dashboard_window.hpp"
#include "gui_win32/dialogs.hpp"
#include "gui_win32/panel.hpp"
#include "platform/desktop.hpp"
#include "styles/catalogue.hpp"
#include "styles/styles.hpp"
#include "support/recording_desktop.hpp"

namespace win32_test {

using gui_win32::find_control;
using gui_win32::utf8;
using gui_win32::wide;
using gui_win32::window_text;

class ScriptedDialogs : public gui_win32::Dialogs {
  public:
    struct Box {
        dashboard::BoxKind kind;
        std::string title;
        std::string text;
        bool operator==(const Box&) const = default;
    };

    void show_box(HWND owner, dashboard::BoxKind kind, const std::string& title,
                  const std::string& text) override {
        EXPECT_NE(owner, nullptr) << "a box belongs to the window";
        boxes.push_back({kind, title, text});
        if (while_box_shows) {
            while_box_shows();
        }
    }
    bool ask(HWND, const std::string& title, const std::string& text, const std::string&,
             const std::string&) override {
        boxes.push_back({dashboard::BoxKind::Warning, title, text});
        if (replies.empty()) {
            ADD_FAILURE() << "a question came without a prepared reply: " << text;
            return false;
        }
        const bool reply = replies.front();
        replies.pop_front();
        return reply;
    }
    std::optional<std::string> pick_file(HWND, const std::vector<dashboard::FileFilter>&) override {
        return next();
    }
    std::vector<std::string> pick_files(HWND, const std::vector<dashboard::FileFilter>&) override {
        const auto answer = next();
        return answer ? std::vector<std::string>{*answer} : std::vector<std::string>{};
    }
    std::optional<std::string> pick_folder(HWND) override { return next(); }
    std::optional<std::string> pick_save_file(HWND, const std::vector<dashboard::FileFilter>&,
                                              const std::string&) override {
        return next();
    }
    void open_link(const std::string& link) override { links.push_back(link); }

    std::vector<Box> boxes;
    // Runs while a box is up, as a user would look at the window behind it.
    std::function<void()> while_box_shows;
    std::vector<std::string> links;
    std::deque<std::optional<std::string>> answers;
    std::deque<bool> replies;  // true: yes

  private:
    std::optional<std::string> next() {
        if (answers.empty()) {
            ADD_FAILURE() << "a picker opened without a prepared answer";
            return std::nullopt;
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class DashboardWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&controls);
        // Nothing the test converts is revealed or opened.
        test_support::write_file(base_ / "config.json", R"({"auto_open_explorer": false})");
        platform::set_desktop(&desktop_);
        window_ = std::make_unique<gui_win32::DashboardWindow>(gui_win32::WindowServices{
            dialogs_, catalogue_, [this] { return desktop_dark_; }, shell_integration_});
        ASSERT_NE(window_->handle(), nullptr) << "no display: run under Xvfb";
        ShowWindow(window_->handle(), SW_SHOW);
        pump();
    }
    void TearDown() override {
        window_.reset();
        platform::set_desktop(nullptr);
        CoUninitialize();
    }

    static void pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // Takes the window's messages until `done` holds (a background run's events arrive as
    // messages); false when it does not within 30 seconds.
    template <typename Done>
    static bool pump_until(Done done) {
        for (int waited = 0; waited < 30000; waited += 10) {
            pump();
            if (done()) {
                return true;
            }
            Sleep(10);
        }
        return false;
    }
    // The preview reads beside the window: takes its messages until the newest read's rows
    // have arrived.
    bool pump_until_previewed() {
        return pump_until([&] { return !window_->model().single.reading_preview(); });
    }
    HWND control(const char* name) {
        HWND found = find_control(window_->handle(), name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* name) {
        SendMessageW(control(name), BM_CLICK, 0, 0);
        pump();
    }
    // Types into an entry and presses Return.
    void enter(const char* name, const std::string& text) {
        HWND entry = control(name);
        SetFocus(entry);
        SetWindowTextW(entry, wide(text).c_str());
        SendMessageW(entry, WM_KEYDOWN, VK_RETURN, 0);
        pump();
    }
    // Picks `entry` from the opened list of an option menu, as a click on it does.
    void choose(const char* name, const std::string& entry) {
        HWND menu = control(name);
        const LRESULT index = SendMessageW(menu, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(wide(entry).c_str()));
        ASSERT_NE(index, CB_ERR) << name << " offers no " << entry;
        SendMessageW(menu, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageW(GetParent(menu), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(menu), CBN_SELENDOK),
                     reinterpret_cast<LPARAM>(menu));
        pump();
    }
    std::vector<std::string> entries(const char* name) {
        HWND menu = control(name);
        std::vector<std::string> found;
        const auto count = SendMessageW(menu, CB_GETCOUNT, 0, 0);
        for (WPARAM i = 0; i < static_cast<WPARAM>(count); ++i) {
            wchar_t entry[256] = {};
            SendMessageW(menu, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry));
            found.push_back(utf8(entry));
        }
        return found;
    }
    // What assistive technology reads: the control's name, or its value; nothing when the
    // control has no accessible object.
    static std::optional<std::string> read_accessible(HWND control, bool value) {
        IAccessible* object = nullptr;
        if (AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                       __uuidof(IAccessible),
                                       reinterpret_cast<void**>(&object)) != S_OK) {
            return std::nullopt;
        }
        VARIANT self;
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR read = nullptr;
        if (value) {
            object->get_accValue(self, &read);
        } else {
            object->get_accName(self, &read);
        }
        object->Release();
        const std::string result = read != nullptr ? utf8(read) : "";
        SysFreeString(read);
        return result;
    }
    std::string accessible(const char* name, bool value = false) {
        const auto read = read_accessible(control(name), value);
        if (!read) {
            ADD_FAILURE() << name << " has no accessible object";
        }
        return read.value_or("");
    }
    static std::string accessible_name(HWND control) {
        return read_accessible(control, false).value_or("");
    }
    std::string text(const char* name) { return utf8(window_text(control(name))); }
    bool shown(const char* name) { return IsWindowVisible(control(name)) != FALSE; }
    std::string cell(int row, int column) {
        wchar_t buffer[256] = {};
        ListView_GetItemText(control("preview_grid"), row, column, buffer, 256);
        return utf8(buffer);
    }
    std::string tr(const char* key) { return window_->model().window.tr(key); }

    // Files dropped onto the window as Explorer hands them over.
    void drop(const std::vector<std::string>& paths) {
        std::wstring names;
        for (const auto& path : paths) {
            names += wide(path) + L'\0';
        }
        HGLOBAL memory =
            GlobalAlloc(GHND, sizeof(DROPFILES) + (names.size() + 1) * sizeof(wchar_t));
        auto* dropped = static_cast<DROPFILES*>(GlobalLock(memory));
        dropped->pFiles = sizeof(DROPFILES);
        dropped->fWide = TRUE;
        std::copy(names.begin(), names.end(), reinterpret_cast<wchar_t*>(dropped + 1));
        GlobalUnlock(memory);
        SendMessageW(window_->handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
        pump();
    }
    // A list view's rows as it reports them.
    std::vector<std::string> items(const char* name) {
        HWND list = control(name);
        std::vector<std::string> rows;
        for (int row = 0; row < ListView_GetItemCount(list); ++row) {
            wchar_t buffer[1024] = {};
            ListView_GetItemText(list, row, 0, buffer, 1024);
            rows.push_back(utf8(buffer));
        }
        return rows;
    }
    std::vector<int> selected_rows(const char* name) {
        HWND list = control(name);
        std::vector<int> rows;
        for (int row = ListView_GetNextItem(list, -1, LVNI_SELECTED); row >= 0;
             row = ListView_GetNextItem(list, row, LVNI_SELECTED)) {
            rows.push_back(row);
        }
        return rows;
    }
    // A progress bar's share done, 0 to 1.
    double fraction(const char* name) {
        HWND bar = control(name);
        const auto high = SendMessageW(bar, PBM_GETRANGE, FALSE, 0);
        return high > 0 ? double(SendMessageW(bar, PBM_GETPOS, 0, 0)) / double(high) : 0.0;
    }
    // Presses `key` in the focused control with the modifiers held (VK_CONTROL, VK_SHIFT), the
    // way the program's message loop takes it: the window's keys first, then the control.
    void press(UINT key, std::initializer_list<UINT> held = {}) {
        BYTE state[256] = {};
        GetKeyboardState(state);
        for (UINT modifier : held) {
            state[modifier] |= 0x80;
        }
        SetKeyboardState(state);
        HWND target = GetFocus() != nullptr ? GetFocus() : window_->handle();
        MSG message{target, WM_KEYDOWN, key, 1, 0, {}};
        if (!window_->take_shortcut(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        for (UINT modifier : held) {
            state[modifier] &= 0x7F;
        }
        SetKeyboardState(state);
        pump();
    }
    std::string csv_file(const std::string& name, const std::string& content) {
        test_support::write_file(base_ / name, content);
        return (base_ / name).string();
    }

    test_support::IsolatedBase base_;
    test_support::RecordingDesktop desktop_;
    ScriptedDialogs dialogs_;
    std::vector<styles::StyleRecord> catalogue_ = styles::builtin_styles();
    bool desktop_dark_ = false;
    dashboard::ShellIntegration* shell_integration_ = nullptr;  // set before SetUp: a double
    std::unique_ptr<gui_win32::DashboardWindow> window_;
};

}  // namespace win32_test
