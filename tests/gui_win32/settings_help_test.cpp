// The settings and help views driven as a user drives them: menus picked, switches flipped, the
// output folder chosen and cleared, the shell integration switched for real in Wine's registry,
// the support mail handed over; what each change wrote to config.json read back.
#include "gui_win32/window_fixture.hpp"

#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "dashboard/shell_integration.hpp"
#include "dashboard/support_link.hpp"
#include "gui_win32/images.hpp"
#include "gui_win32/option_menu.hpp"
#include "gui_win32/switch_control.hpp"
#include "integration/integration.hpp"
#include "integration/windows_commands.hpp"
#include "platform/process.hpp"
#include "platform/windows_text.hpp"
#include "support/redirected_shell_folder.hpp"
#include "support/temp_folder.hpp"

namespace {

using namespace win32_test;
namespace fs = std::filesystem;

class SettingsViewTest : public DashboardWindowTest {
  protected:
    void SetUp() override {
        DashboardWindowTest::SetUp();
        click("btn_settings");
    }
    nlohmann::json saved() {
        return nlohmann::json::parse(test_support::read_file(base_ / "config.json"));
    }
    bool on(const char* name) { return gui_win32::switch_on(control(name)); }
    std::string shown_value(const char* name) { return gui_win32::menu_value(control(name)); }
};

TEST_F(SettingsViewTest, OverrideMenusShowTheStoredAutoUntilAnEntryIsPicked) {
    struct Case {
        const char* menu;
        const char* key;
        const char* entry;
    };
    const Case cases[] = {
        {"combo_delimiter", "delimiter_override", "Semikolon (;)"},
        {"combo_encoding", "encoding_override", "Windows-1252 (CP1252)"},
    };
    for (const auto& c : cases) {
        // "Auto" is shown and read out although it is none of the entries.
        EXPECT_EQ(text(c.menu), "Auto") << c.menu;
        EXPECT_EQ(accessible(c.menu, true), "Auto") << c.menu;
        const auto offered = entries(c.menu);
        EXPECT_EQ(std::count(offered.begin(), offered.end(), "Auto"), 0) << c.menu;

        choose(c.menu, c.entry);

        EXPECT_EQ(saved()[c.key], c.entry) << c.menu;
        EXPECT_EQ(text(c.menu), c.entry) << c.menu;
        EXPECT_EQ(accessible(c.menu, true), c.entry) << c.menu;
    }
}

// Each switch writes its own key, and the position shown is the one saved.
TEST_F(SettingsViewTest, EverySwitchSavesItsNewStateAtOnce) {
    struct Case {
        const char* name;
        const char* key;
        bool before;
    };
    const Case cases[] = {
        {"sw_explorer", "auto_open_explorer", false},  // the fixture's config.json turns it off
        {"sw_open_file", "auto_open_file", false},    {"sw_header", "header_cleaning", true},
        {"sw_freeze", "freeze_top_row", true},        {"sw_filter", "filtering", true},
        {"sw_detect_values", "detect_values", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(on(c.name), c.before) << c.name;
        click(c.name);
        EXPECT_EQ(on(c.name), !c.before) << c.name;
        EXPECT_EQ(saved()[c.key], !c.before) << c.name;
        click(c.name);
        EXPECT_EQ(saved()[c.key], c.before) << c.name;
    }
}

// The switch is applied at once: the preview reads its file again, every value as text.
TEST_F(SettingsViewTest, ValueDetectionSwitchReadsThePreviewAgain) {
    enter("file_entry", csv_file("werte.csv", "Betrag;Datum\n1.234,50;03.01.2027\n"));
    // The preview is read beside the window: its rows are there once the read has ended.
    ASSERT_TRUE(pump_until_previewed());
    const auto& values = window_->model().single.preview_values();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[1], (std::vector<bool>{true, true}));

    click("sw_detect_values");
    ASSERT_TRUE(pump_until_previewed());

    EXPECT_EQ(saved()["detect_values"], false);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[1], (std::vector<bool>{false, false}));
    EXPECT_EQ(cell(1, 0), "1.234,50");
}

TEST_F(SettingsViewTest, LanguageMenuReTextsTheWholeWindowButKeepsChosenOverrides) {
    choose("combo_delimiter", "Komma (,)");
    choose("combo_language", "English");

    EXPECT_EQ(saved()["language"], "en");
    EXPECT_EQ(text("combo_language"), "English");
    struct Case {
        const char* name;
        const char* english;
    };
    const Case cases[] = {
        {"btn_settings", "Settings"},
        {"btn_single", "Single Conversion"},
        {"lbl_single_title", "Single Conversion"},
        {"lbl_settings_title", "Settings"},
        {"lbl_lang", "Language / Sprache:"},
        {"lbl_delimiter", "Delimiter:"},
        {"sw_explorer", "Open folder after conversion"},
        {"sw_integ_context", "Context Menu (Right-click on .csv)"},
        {"btn_choose_folder", "Select Folder"},
        {"lbl_integ_title", "Windows Integration"},
        {"lbl_support_title", "Help & Support"},
        {"lbl_custom_design_help_title", "Using Custom Designs"},
        {"btn_mail", "Send Email to Support"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text(c.name), c.english) << c.name;
    }
    EXPECT_EQ(text("lbl_faq").rfind("Welcome to Orvanta Premium Support!\r\n\r\nFAQ:", 0), 0u);
    EXPECT_EQ(accessible("btn_clear_output_dir"), "Clear output folder");
    // The list speaks the new language; the value picked in German stays, shown and stored.
    EXPECT_EQ(entries("combo_delimiter"),
              (std::vector<std::string>{"Auto Detect", "Comma (,)", "Semicolon (;)", "Tab (TSV)"}));
    EXPECT_EQ(entries("combo_encoding").front(), "Auto Detect");
    EXPECT_EQ(text("combo_delimiter"), "Komma (,)");
    EXPECT_EQ(saved()["delimiter_override"], "Komma (,)");

    choose("combo_language", "Deutsch");
    EXPECT_EQ(saved()["language"], "de");
    EXPECT_EQ(text("lbl_settings_title"), "Einstellungen");
    EXPECT_EQ(accessible("btn_clear_output_dir"), "Ausgabe-Verzeichnis leeren");
}

TEST_F(SettingsViewTest, AppearanceMenuRecoloursEveryViewAtOnce) {
    EXPECT_EQ(text("appearance_mode_menu"), "System");
    choose("appearance_mode_menu", "Dark");

    EXPECT_EQ(saved()["appearance_mode"], "Dark");
    for (const char* frame : {"frame_settings", "settings_container", "output_dir_frame",
                              "frame_support", "support_container", "frame_single"}) {
        EXPECT_EQ(gui_win32::panel_fill(control(frame)), gui_win32::WINDOW_FILL.in(true)) << frame;
    }
    EXPECT_EQ(gui_win32::panel_fill(control("integ_frame")), gui_win32::PANEL_FILL.in(true));
    EXPECT_EQ(gui_win32::panel_fill(control("sidebar_frame")), gui_win32::SIDEBAR_FILL.in(true));

    choose("appearance_mode_menu", "Light");
    EXPECT_EQ(saved()["appearance_mode"], "Light");
    EXPECT_EQ(gui_win32::panel_fill(control("frame_settings")), gui_win32::WINDOW_FILL.in(false));
    EXPECT_EQ(gui_win32::panel_fill(control("integ_frame")), gui_win32::PANEL_FILL.in(false));
}

// The wheel over a menu belongs to the page: the page scrolls, the menu keeps its value. The
// keyboard on the focused menu does choose.
TEST_F(SettingsViewTest, WheelScrollsThePageWhileOnlyTheKeyboardChangesAFocusedMenu) {
    HWND menu = control("combo_encoding");
    SetFocus(menu);
    SendMessageW(menu, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    pump();
    EXPECT_GT(GetScrollPos(control("frame_settings"), SB_VERT), 0);
    EXPECT_EQ(text("combo_encoding"), "Auto");
    EXPECT_EQ(saved()["encoding_override"], "Auto");

    SendMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
    pump();
    EXPECT_EQ(text("combo_encoding"), "Auto-Erkennung");
    EXPECT_EQ(saved()["encoding_override"], "Auto-Erkennung");
}

// Tab walks into controls below the page's edge; each one reached is scrolled into view.
TEST_F(SettingsViewTest, FocusReachingAControlBelowThePageScrollsItIntoView) {
    // At its smallest the window shows the least of the page.
    SetWindowPos(window_->handle(), nullptr, 0, 0, 1, 1, SWP_NOMOVE | SWP_NOZORDER);
    pump();
    HWND page = control("frame_settings");
    HWND last = control("sw_integ_startmenu");
    const auto inside_page = [page](HWND shown) {
        RECT page_area;
        GetWindowRect(page, &page_area);
        RECT area;
        GetWindowRect(shown, &area);
        return area.top >= page_area.top && area.bottom <= page_area.bottom;
    };
    ASSERT_FALSE(inside_page(last)) << "the window is tall enough to show the whole page";

    SetFocus(last);
    pump();
    EXPECT_TRUE(inside_page(last));

    // Back up: as far as it takes, not further.
    HWND first = control("sw_explorer");
    ASSERT_FALSE(inside_page(first));
    SetFocus(first);
    pump();
    EXPECT_TRUE(inside_page(first));
    EXPECT_GT(GetScrollPos(page, SB_VERT), 0);
}

TEST_F(SettingsViewTest, OutputFolderComesFromThePickerOrTheEntryAndTheClearButtonEmptiesIt) {
    const std::string folder = (base_ / "Ausgabe").string();
    dialogs_.answers = {folder, std::nullopt};
    click("btn_choose_folder");
    EXPECT_EQ(text("entry_output_dir"), folder);
    EXPECT_EQ(saved()["output_directory"], folder);

    click("btn_choose_folder");  // cancelled
    EXPECT_EQ(text("entry_output_dir"), folder);
    EXPECT_EQ(saved()["output_directory"], folder);

    click("btn_clear_output_dir");
    EXPECT_EQ(text("entry_output_dir"), "");
    EXPECT_EQ(saved()["output_directory"], "");

    // Typed text is saved, unchecked, when the entry loses the focus.
    HWND entry = control("entry_output_dir");
    SetFocus(entry);
    SetWindowTextW(entry, L"D:\\gibt es nicht");
    pump();
    EXPECT_EQ(saved()["output_directory"], "");
    SetFocus(control("btn_choose_folder"));
    pump();
    EXPECT_EQ(saved()["output_directory"], "D:\\gibt es nicht");
}

// The switches work the real integration: reg.exe in Wine's prefix, and PowerShell, which Wine
// has only as a stub that writes no link.
class IntegrationSwitchTest : public SettingsViewTest {
  protected:
    void SetUp() override {
        // Under Wine the registry is the test prefix's; on a real Windows it would be the user's.
        if (!std::getenv("WINEPREFIX")) {
            GTEST_SKIP() << "writes to the current user's registry: run under Wine only";
        }
        integration::set_exe_path_for_testing(R"(C:\Program Files\Orvanta\orvanta.exe)");
        SettingsViewTest::SetUp();
    }
    void TearDown() override {
        if (std::getenv("WINEPREFIX")) {
            integration::set_context_menu(false);
            integration::set_exe_path_for_testing(std::nullopt);
        }
        SettingsViewTest::TearDown();
    }
    static platform::ProcessResult query(const std::string& key) {
        platform::ProcessOptions options;
        options.capture_output = true;
        return platform::run_process("reg", {"query", key, "/ve"}, options);
    }
};

TEST_F(IntegrationSwitchTest, ContextMenuSwitchWritesTheVerbAndRemovesItAgain) {
    const std::string verb = integration::VERB_KEY;
    ASSERT_EQ(verb, R"(HKCU\Software\Classes\SystemFileAssociations\.csv\shell\Orvanta)");
    click("sw_integ_context");

    EXPECT_TRUE(on("sw_integ_context"));
    EXPECT_EQ(saved()["integ_context"], true);
    const auto label = query(verb);
    ASSERT_EQ(label.exit_code, 0) << label.output;
    EXPECT_NE(label.output.find("Convert with Orvanta"), std::string::npos) << label.output;
    const auto command = query(verb + "\\command");
    ASSERT_EQ(command.exit_code, 0) << command.output;
    EXPECT_NE(command.output.find(R"("C:\Program Files\Orvanta\orvanta.exe" "%1")"),
              std::string::npos)
        << command.output;
    EXPECT_TRUE(dialogs_.boxes.empty());

    click("sw_integ_context");

    EXPECT_FALSE(on("sw_integ_context"));
    EXPECT_EQ(saved()["integ_context"], false);
    EXPECT_NE(query(verb).exit_code, 0);
    EXPECT_TRUE(dialogs_.boxes.empty());
}

// A link that could not be written is told in the error box, and the switch and the setting go
// back to off: what is shown is what is in place.
TEST_F(IntegrationSwitchTest, AShortcutThatCannotBeWrittenIsBoxedAndItsSwitchGoesBack) {
    test_support::TempFolder profile;
    struct Case {
        const char* name;
        const char* key;
        const wchar_t* folder_value;
    };
    const Case cases[] = {
        {"sw_integ_desktop", "integ_desktop", L"Desktop"},
        {"sw_integ_startmenu", "integ_startmenu", L"Programs"},
    };
    for (const auto& c : cases) {
        const fs::path folder = profile.path() / c.key;
        fs::create_directories(folder);
        test_support::RedirectedShellFolder redirected(c.folder_value, folder);
        dialogs_.boxes.clear();

        click(c.name);

        ASSERT_EQ(dialogs_.boxes.size(), 1u) << c.name;
        EXPECT_EQ(dialogs_.boxes[0],
                  (ScriptedDialogs::Box{dashboard::BoxKind::Error, "Fehler",
                                        "Fehler bei Windows Integration: powershell endete ohne "
                                        "die Verknüpfung zu schreiben"}))
            << c.name;
        EXPECT_FALSE(on(c.name)) << c.name;
        EXPECT_EQ(saved()[c.key], false) << c.name;
        EXPECT_FALSE(fs::exists(folder / "Orvanta.lnk")) << c.name;
    }
}

// A context-menu entry whose reg.exe cannot be started: the box, and the switch back off.
class FailingShell : public dashboard::ShellIntegration {
  public:
    integration::Outcome set_context_menu(bool) override {
        return {false, false, "Das System kann die angegebene Datei nicht finden."};
    }
    integration::Outcome set_desktop(bool enable) override { return {true, enable, ""}; }
    integration::Outcome set_startmenu(bool enable) override { return {true, enable, ""}; }
};

class FailingIntegrationTest : public SettingsViewTest {
  protected:
    FailingIntegrationTest() { shell_integration_ = &shell_; }
    FailingShell shell_;
};

TEST_F(FailingIntegrationTest, RegistryToolThatCannotStartIsBoxedInGermanInEitherLanguage) {
    choose("combo_language", "English");
    click("sw_integ_context");

    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0],
              (ScriptedDialogs::Box{dashboard::BoxKind::Error, "Fehler",
                                    "Fehler bei Windows Integration: Das System kann die "
                                    "angegebene Datei nicht finden."}));
    EXPECT_FALSE(on("sw_integ_context"));
    EXPECT_EQ(saved()["integ_context"], false);
}

TEST_F(SettingsViewTest, EveryControlHasItsNameAndAnAccessibleName) {
    struct Case {
        const char* name;
        const char* accessible_name;  // nullptr: any text
    };
    const Case cases[] = {
        {"frame_settings", "Einstellungen"},
        {"settings_container", "Einstellungen"},
        {"lbl_settings_title", "Einstellungen"},
        {"lbl_lang", nullptr},
        {"combo_language", "Sprache / Language:"},
        {"lbl_appearance", nullptr},
        {"appearance_mode_menu", "Erscheinungsbild:"},
        {"sw_explorer", "Ordner nach Konvertierung öffnen"},
        {"sw_open_file", nullptr},
        {"sw_header", nullptr},
        {"sw_freeze", nullptr},
        {"sw_filter", nullptr},
        {"lbl_delimiter", nullptr},
        {"combo_delimiter", "Trennzeichen (Delimiter):"},
        {"lbl_encoding", nullptr},
        {"combo_encoding", "Zeichenkodierung (Encoding):"},
        {"sw_detect_values", nullptr},
        {"output_dir_frame", "Ausgabe-Verzeichnis (Leer = Quellordner):"},
        {"lbl_output_dir", nullptr},
        {"entry_output_dir", "Ausgabe-Verzeichnis (Leer = Quellordner):"},
        {"btn_choose_folder", "Ordner wählen"},
        {"btn_clear_output_dir", "Ausgabe-Verzeichnis leeren"},
        {"integ_frame", "Windows-Integration"},
        {"lbl_integ_title", nullptr},
        {"sw_integ_context", nullptr},
        {"sw_integ_desktop", "Desktop-Verknüpfung"},
        {"sw_integ_startmenu", nullptr},
        {"frame_support", "Hilfe & Support"},
        {"support_container", "Hilfe & Support"},
        {"lbl_support_title", nullptr},
        {"lbl_faq", nullptr},
        {"lbl_custom_design_help_title", nullptr},
        {"lbl_custom_design_content", nullptr},
        {"btn_mail", "E-Mail an Support senden"},
    };
    for (const auto& c : cases) {
        if (control(c.name) == nullptr) {
            continue;
        }
        const std::string name = accessible(c.name);
        if (c.accessible_name != nullptr) {
            EXPECT_EQ(name, c.accessible_name) << c.name;
        } else {
            EXPECT_FALSE(name.empty()) << c.name;
        }
    }
}

class HelpViewTest : public DashboardWindowTest {
  protected:
    void SetUp() override {
        install_pictures(base_.dir(), "XL_light_table.png", "XL_dark_table.png");
        DashboardWindowTest::SetUp();
        click("btn_support");
    }
    template <class... Names>
    static void install_pictures(const fs::path& into, Names... names) {
        const fs::path resources = fs::path(std::getenv("ORVANTA_SOURCE_DIR")) / "resources";
        (fs::copy_file(resources / names, into / names, fs::copy_options::overwrite_existing), ...);
    }
    static COLORREF screen_pixel(POINT spot) {
        HDC screen = GetDC(nullptr);
        const COLORREF color = GetPixel(screen, spot.x, spot.y);
        ReleaseDC(nullptr, screen);
        return color;
    }
    // The colour at `spot` of a picture decoded at `size`.
    static COLORREF pixel_of(const fs::path& picture, SIZE size, POINT spot) {
        HBITMAP bitmap = gui_win32::load_png(picture.string(), size.cx, size.cy);
        HDC memory = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(memory, bitmap);
        const COLORREF color = GetPixel(memory, spot.x, spot.y);
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(bitmap);
        return color;
    }
};

TEST_F(HelpViewTest, MailButtonHandsOverTheSupportLinkWithItsGermanSubjectInEitherLanguage) {
    const std::string link = "mailto:" + dashboard::support_address() +
                             "?subject=Orvanta%20%28v2.0%29%20Support-Anfrage";
    click("btn_mail");
    window_->model().window.change_language("English");
    pump();
    click("btn_mail");
    EXPECT_EQ(dialogs_.links, (std::vector<std::string>{link, link}));
    EXPECT_TRUE(desktop_.calls().empty());
}

TEST_F(HelpViewTest, IllustrationIsShownAt600WideInTheVariantOfTheAppearance) {
    const fs::path light = base_ / "XL_light_table.png";
    const auto pixels = gui_win32::image_pixel_size(light.string());
    ASSERT_TRUE(pixels);
    const auto display = dashboard::help_image_display_size(pixels->cx, pixels->cy);
    HWND picture = control("lbl_custom_design_image");
    ASSERT_NE(picture, nullptr);
    RECT area;
    GetClientRect(picture, &area);
    const SIZE size{gui_win32::scaled(picture, display.width),
                    gui_win32::scaled(picture, display.height)};
    EXPECT_EQ(area.right, size.cx);
    EXPECT_EQ(area.bottom, size.cy);

    // Scrolled to the end, where the picture shows; a spot of it on screen has the pixel of
    // the variant of the appearance.
    SendMessageW(control("frame_support"), WM_VSCROLL, SB_BOTTOM, 0);
    pump();
    RECT on_screen;
    GetWindowRect(picture, &on_screen);
    RECT page;
    GetWindowRect(control("frame_support"), &page);
    RECT seen;
    ASSERT_TRUE(IntersectRect(&seen, &on_screen, &page));
    const POINT spot{(seen.left + seen.right) / 2, (seen.top + seen.bottom) / 2};
    const POINT in_picture{spot.x - on_screen.left, spot.y - on_screen.top};
    const COLORREF light_pixel = pixel_of(light, size, in_picture);
    const COLORREF dark_pixel = pixel_of(base_ / "XL_dark_table.png", size, in_picture);
    ASSERT_NE(light_pixel, dark_pixel);

    UpdateWindow(window_->handle());
    EXPECT_EQ(screen_pixel(spot), light_pixel);
    window_->model().window.change_appearance("Dark");
    pump();
    UpdateWindow(window_->handle());
    EXPECT_EQ(screen_pixel(spot), dark_pixel);
}

// Without both pictures, or with one that is no picture, the guide goes on with the mail button;
// only the unreadable one is logged.
TEST_F(HelpViewTest, MissingOrUnreadablePicturesLeaveTheIllustrationOut) {
    struct Case {
        const char* what;
        bool dark_present;  // as a file that is no picture
        bool logged;
    };
    const Case cases[] = {
        {"only the light picture", false, false},
        {"a dark picture that is no PNG", true, true},
    };
    for (const auto& c : cases) {
        fs::remove(base_ / "XL_dark_table.png");
        if (c.dark_present) {
            test_support::write_file(base_ / "XL_dark_table.png", "kein Bild");
        }
        const size_t logged_before = base_.log_entries().size();
        gui_win32::DashboardWindow other(
            gui_win32::WindowServices{dialogs_, catalogue_, [] { return false; }});
        ASSERT_NE(other.handle(), nullptr);
        EXPECT_EQ(find_control(other.handle(), "lbl_custom_design_image"), nullptr) << c.what;
        EXPECT_NE(find_control(other.handle(), "btn_mail"), nullptr) << c.what;
        const auto log = base_.log_entries();
        std::vector<std::string> added(log.begin() + static_cast<long>(logged_before), log.end());
        const bool logged = std::any_of(added.begin(), added.end(), [](const std::string& entry) {
            return entry.rfind("ERROR - Fehler beim Laden der Design-Hilfegrafik: ", 0) == 0;
        });
        EXPECT_EQ(logged, c.logged) << c.what;
    }
}

}  // namespace
