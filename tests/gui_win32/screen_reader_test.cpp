// The window as a screen reader hears it: objects taken through the accessibility interfaces
// (AccessibleObjectFromWindow, and AccessibleObjectFromEvent for what a change announces), in
// German and in English.
#include "window_fixture.hpp"

#include "gui_win32/option_menu.hpp"

namespace {

using win32_test::DashboardWindowTest;

// A value change as a screen reader receives it: the control it came from, and the name and
// value read from the object the event names at the moment it arrives.
struct Announcement {
    HWND control;
    std::string name;
    std::string value;
};
std::vector<Announcement>* heard = nullptr;

void CALLBACK on_value_change(HWINEVENTHOOK, DWORD, HWND control, LONG object, LONG child, DWORD,
                              DWORD) {
    IAccessible* accessible = nullptr;
    VARIANT self{};
    if (heard == nullptr ||
        AccessibleObjectFromEvent(control, static_cast<DWORD>(object), static_cast<DWORD>(child),
                                  &accessible, &self) != S_OK) {
        return;
    }
    BSTR name = nullptr;
    BSTR value = nullptr;
    accessible->get_accName(self, &name);
    accessible->get_accValue(self, &value);
    accessible->Release();
    heard->push_back(
        {control, name != nullptr ? utf8(name) : "", value != nullptr ? utf8(value) : ""});
    SysFreeString(name);
    SysFreeString(value);
}

class ScreenReaderTest : public DashboardWindowTest {
  protected:
    void SetUp() override {
        DashboardWindowTest::SetUp();
        heard = &announcements_;
        hook_ = SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr,
                                on_value_change, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
        ASSERT_NE(hook_, nullptr);
    }
    void TearDown() override {
        UnhookWinEvent(hook_);
        heard = nullptr;
        DashboardWindowTest::TearDown();
    }
    std::vector<Announcement> announced_by(HWND control) {
        pump();
        std::vector<Announcement> found;
        for (const auto& announcement : announcements_) {
            if (announcement.control == control) {
                found.push_back(announcement);
            }
        }
        return found;
    }
    long role_of(HWND control) {
        IAccessible* object = nullptr;
        EXPECT_EQ(
            AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                       __uuidof(IAccessible), reinterpret_cast<void**>(&object)),
            S_OK);
        if (object == nullptr) {
            return 0;
        }
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        VARIANT role{};
        object->get_accRole(self, &role);
        object->Release();
        return role.vt == VT_I4 ? role.lVal : 0;
    }

    HWINEVENTHOOK hook_ = nullptr;
    std::vector<Announcement> announcements_;
};

TEST_F(ScreenReaderTest, EveryOptionMenuReadsAsItsLabelAndTheValueItShowsAndAnnouncesAChange) {
    struct Case {
        const char* menu;
        const char* view;   // the navigation button that shows it
        const char* label;  // the label beside it, whose text names it
        const char* german_entry;
        const char* english_entry;
    };
    const Case cases[] = {
        {"combo_design", "btn_single", "lbl_style", "Grün Mittel 4", "Blue Dark 2"},
        {"combo_language", "btn_settings", "lbl_lang", nullptr, nullptr},
        {"appearance_mode_menu", "btn_settings", "lbl_appearance", nullptr, nullptr},
        {"combo_delimiter", "btn_settings", "lbl_delimiter", "Semikolon (;)", "Tab (TSV)"},
        {"combo_encoding", "btn_settings", "lbl_encoding", "UTF-8", "Mac-Roman"},
    };
    const auto check = [&](bool english) {
        for (const auto& c : cases) {
            click(c.view);
            HWND menu = control(c.menu);
            if (menu == nullptr) {
                continue;
            }
            const std::string label = text(c.label);
            ASSERT_FALSE(label.empty()) << c.label;
            EXPECT_EQ(accessible(c.menu), label) << c.menu;
            EXPECT_EQ(accessible(c.menu, true), gui_win32::menu_value(menu)) << c.menu;
            EXPECT_EQ(accessible(c.menu, true), text(c.menu)) << c.menu << ": value not as shown";
            EXPECT_FALSE(accessible(c.menu, true).empty()) << c.menu;
            EXPECT_EQ(role_of(menu), ROLE_SYSTEM_COMBOBOX) << c.menu;

            const char* entry = english ? c.english_entry : c.german_entry;
            if (entry == nullptr) {
                continue;
            }
            announcements_.clear();
            choose(c.menu, entry);
            EXPECT_EQ(accessible(c.menu, true), entry) << c.menu;
            const auto said = announced_by(menu);
            ASSERT_FALSE(said.empty()) << c.menu << " changed without a word";
            EXPECT_EQ(said.back().name, label) << c.menu;
            EXPECT_EQ(said.back().value, entry) << c.menu;
        }
    };
    check(false);
    choose("combo_language", "English");
    check(true);
    EXPECT_EQ(accessible("combo_language", true), "English");
    EXPECT_EQ(accessible("lbl_lang"), "Language / Sprache:");
}

// Windows takes a single '&' in a button's or a label's text for an access-key marker; the
// navigation's "Hilfe & Support" was read as "Hilfe  Support".
TEST_F(ScreenReaderTest, TextsWithAnAmpersandAreShownAndReadAsWritten) {
    const auto check = [&](const std::string& expected) {
        click("btn_support");
        for (const char* name : {"btn_support", "lbl_support_title"}) {
            EXPECT_EQ(text(name), expected) << name;
            EXPECT_EQ(accessible(name), expected) << name;
        }
        // And every other button or label whose text holds one.
        EnumChildWindows(
            window_->handle(),
            [](HWND child, LPARAM) -> BOOL {
                const std::string shown = utf8(window_text(child));
                wchar_t window_class[16] = {};
                GetClassNameW(child, window_class, 16);
                const bool marker_read = _wcsicmp(window_class, WC_BUTTONW) == 0 ||
                                         _wcsicmp(window_class, WC_STATICW) == 0;
                if (marker_read && shown.find('&') != std::string::npos) {
                    EXPECT_EQ(accessible_name(child), shown) << gui_win32::control_name(child);
                }
                return TRUE;
            },
            0);
    };
    check("Hilfe & Support");
    window_->model().window.change_language("English");
    pump();
    check("Help & Support");
    // A text that loses its '&' is read as it now reads, not as it read before.
    HWND title = control("lbl_support_title");
    gui_win32::set_control_text(title, L"Hilfe");
    EXPECT_EQ(accessible_name(title), "Hilfe");
}

}  // namespace
