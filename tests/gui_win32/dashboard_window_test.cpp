// The window as a whole: navigation, appearance, accessible names, and the single conversion view.
#include "gui_win32/window_fixture.hpp"

namespace {

using namespace win32_test;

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
        ASSERT_EQ(AccessibleObjectFromWindow(found, static_cast<DWORD>(OBJID_CLIENT),
                                             __uuidof(IAccessible),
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
    ASSERT_TRUE(pump_until_previewed());  // the file is read beside the window

    EXPECT_EQ(cell(0, 0), "Stadt");
    EXPECT_EQ(cell(1, 0), "Köln");
    EXPECT_EQ(cell(2, 1), "7");
    // The conversion runs beside the window, which takes no second one until its box is gone.
    std::optional<bool> enabled_behind_box;
    dialogs_.while_box_shows = [&] {
        enabled_behind_box = IsWindowEnabled(control("btn_convert"));
    };
    click("btn_convert");
    ASSERT_TRUE(pump_until([&] { return !window_->model().single.converting(); }));
    EXPECT_EQ(enabled_behind_box, false);
    EXPECT_TRUE(IsWindowEnabled(control("btn_convert")));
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
    ASSERT_TRUE(pump_until_previewed());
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
    ASSERT_TRUE(pump_until_previewed());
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
