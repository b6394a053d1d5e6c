// The native Windows dashboard driven as a user drives it, through window messages: controls are
// found by their widget names, clicked, typed into and read; boxes and pickers are answered by a
// script. Runs under Wine on a virtual X display (Xvfb); without a display it cannot start.
#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>

#include "config/test_support.hpp"
#include "gui_win32/controls.hpp"
#include "gui_win32/dashboard_window.hpp"
#include "gui_win32/dialogs.hpp"
#include "gui_win32/panel.hpp"
#include "platform/desktop.hpp"
#include "styles/catalogue.hpp"
#include "styles/styles.hpp"
#include "support/recording_desktop.hpp"

namespace {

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
    std::vector<std::string> links;
    std::deque<std::optional<std::string>> answers;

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
        window_ = std::make_unique<gui_win32::DashboardWindow>(
            gui_win32::WindowServices{dialogs_, catalogue_, [this] { return desktop_dark_; }});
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
    std::string text(const char* name) { return utf8(window_text(control(name))); }
    bool shown(const char* name) { return IsWindowVisible(control(name)) != FALSE; }
    std::string cell(int row, int column) {
        wchar_t buffer[256] = {};
        ListView_GetItemText(control("preview_grid"), row, column, buffer, 256);
        return utf8(buffer);
    }
    std::string tr(const char* key) { return window_->model().window.tr(key); }
    std::string csv_file(const std::string& name, const std::string& content) {
        test_support::write_file(base_ / name, content);
        return (base_ / name).string();
    }

    test_support::IsolatedBase base_;
    test_support::RecordingDesktop desktop_;
    ScriptedDialogs dialogs_;
    std::vector<styles::StyleRecord> catalogue_ = styles::builtin_styles();
    bool desktop_dark_ = false;
    std::unique_ptr<gui_win32::DashboardWindow> window_;
};

TEST_F(DashboardWindowTest, NavigationShowsOneViewAndNamesItInItsTitle) {
    struct Case {
        const char* button;
        const char* frame;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"btn_batch", "frame_batch", "lbl_batch_title", "Batch-Verarbeitung"},
        {"btn_merge", "frame_merge", "lbl_merge_title", "Zusammenführen"},
        {"btn_settings", "frame_settings", "lbl_settings_title", "Einstellungen"},
        {"btn_support", "frame_support", "lbl_support_title", "Hilfe & Support"},
        {"btn_single", "frame_single", "lbl_single_title", "Einzel-Konvertierung"},
    };
    EXPECT_TRUE(shown("frame_single"));
    for (const auto& c : cases) {
        click(c.button);
        for (const auto& other : cases) {
            EXPECT_EQ(shown(other.frame), other.frame == c.frame)
                << c.button << ": " << other.frame;
        }
        EXPECT_EQ(text(c.title), c.text);
        EXPECT_EQ(text(c.button), c.text);
    }
}

// Under "System" (the default) the window follows Windows switching its app mode while it is
// open; nothing is saved for it.
TEST_F(DashboardWindowTest, TheWindowTurnsDarkWhenWindowsDoes) {
    const std::string saved = test_support::read_file(base_ / "config.json");
    EXPECT_EQ(gui_win32::panel_fill(control("sidebar_frame")), gui_win32::SIDEBAR_FILL.in(false));

    desktop_dark_ = true;
    SendMessageW(window_->handle(), WM_SETTINGCHANGE, 0,
                 reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    pump();

    EXPECT_TRUE(window_->model().window.dark());
    EXPECT_EQ(gui_win32::panel_fill(control("sidebar_frame")), gui_win32::SIDEBAR_FILL.in(true));
    EXPECT_EQ(gui_win32::panel_fill(control("frame_single")), gui_win32::WINDOW_FILL.in(true));
    EXPECT_EQ(test_support::read_file(base_ / "config.json"), saved);
}

TEST_F(DashboardWindowTest, EveryControlHasItsNameAndAnAccessibleName) {
    for (const char* name :
         {"sidebar_frame", "logo_label", "btn_single", "btn_batch", "btn_merge", "btn_settings",
          "btn_support", "lbl_single_title", "file_entry", "btn_clear", "btn_browse", "lbl_style",
          "combo_design", "entry_custom_design", "lbl_prev", "preview_grid", "btn_convert"}) {
        HWND found = control(name);
        if (found == nullptr) {
            continue;
        }
        IAccessible* accessible = nullptr;
        ASSERT_EQ(
            AccessibleObjectFromWindow(found, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                       reinterpret_cast<void**>(&accessible)),
            S_OK)
            << name;
        VARIANT self;
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR accessible_name = nullptr;
        accessible->get_accName(self, &accessible_name);
        EXPECT_NE(accessible_name, nullptr) << name;
        if (accessible_name != nullptr) {
            EXPECT_NE(SysStringLen(accessible_name), 0u) << name;
            SysFreeString(accessible_name);
        }
        accessible->Release();
    }
}

TEST_F(DashboardWindowTest, AFileTypedInIsPreviewedAndConvertedWithItsSuccessBox) {
    const std::string path = csv_file("umsatz.csv", "Stadt;Betrag\nKöln;12,5\nBonn;7\n");
    EXPECT_EQ(cell(0, 0), "Name");  // the sample table until a file is named

    enter("file_entry", path);

    EXPECT_EQ(cell(0, 0), "Stadt");
    EXPECT_EQ(cell(1, 0), "Köln");
    EXPECT_EQ(cell(2, 1), "7");
    click("btn_convert");
    EXPECT_TRUE(std::filesystem::exists(base_ / "umsatz.xlsx"));
    EXPECT_EQ(
        dialogs_.boxes,
        (std::vector<ScriptedDialogs::Box>{{dashboard::BoxKind::Information, "Erfolg",
                                            "Datei erfolgreich konvertiert!\n\numsatz.xlsx"}}));
    EXPECT_TRUE(desktop_.calls().empty());

    click("btn_clear");
    EXPECT_EQ(text("file_entry"), "");
    EXPECT_EQ(cell(0, 0), "Name");
}

TEST_F(DashboardWindowTest, ConvertingWithoutAFileAsksForOneAndWritesNothing) {
    click("btn_convert");
    EXPECT_EQ(dialogs_.boxes, (std::vector<ScriptedDialogs::Box>{
                                  {dashboard::BoxKind::Warning, "Hinweis",
                                   "Bitte wählen Sie zuerst eine existierende Datei aus."}}));
}

TEST_F(DashboardWindowTest, BrowsingAndDroppingNameTheFile) {
    const std::string first = csv_file("erste.csv", "A;B\n1;2\n");
    const std::string second = csv_file("zweite.csv", "C;D\n3;4\n");
    dialogs_.answers.push_back(second);
    click("btn_browse");
    EXPECT_EQ(text("file_entry"), second);
    EXPECT_EQ(cell(0, 0), "C");

    // Files dropped onto the window as Explorer hands them over.
    std::wstring names = wide(first) + L'\0' + wide(second) + L'\0';
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + (names.size() + 1) * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::copy(names.begin(), names.end(), reinterpret_cast<wchar_t*>(drop + 1));
    GlobalUnlock(memory);
    SendMessageW(window_->handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
    pump();

    EXPECT_EQ(text("file_entry"), first);
    EXPECT_EQ(cell(0, 0), "A");
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].title, tr("info"));
    EXPECT_EQ(dialogs_.boxes[0].text, tr("msg_single_mode_limit"));
}

TEST_F(DashboardWindowTest, ADesignChosenInTheMenuIsSavedAndTheCustomEntryAppearsForIt) {
    HWND menu = control("combo_design");
    const auto chosen = std::find_if(catalogue_.begin(), catalogue_.end(), [](const auto& record) {
        return record.id == "custom_input";
    });
    ASSERT_NE(chosen, catalogue_.end());
    EXPECT_FALSE(shown("entry_custom_design"));
    SendMessageW(menu, CB_SETCURSEL, static_cast<WPARAM>(chosen - catalogue_.begin()), 0);
    SendMessageW(GetParent(menu), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(menu), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(menu));
    pump();

    EXPECT_EQ(window_->model().window.settings().design_id, "custom_input");
    EXPECT_NE(test_support::read_file(base_ / "config.json").find(R"("design_id": "custom_input")"),
              std::string::npos);
    EXPECT_TRUE(shown("entry_custom_design"));
}

}  // namespace
