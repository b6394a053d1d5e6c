// How the window looks where a rule fixes it: its size, the navigation's colours under the mouse,
// and where the preview's grid and its texts sit. Pixels are read from what a control paints
// into a bitmap of its own (WM_PRINTCLIENT), not from the screen.
#include <cstdlib>

#include "dashboard/text_contrast.hpp"
#include "gui_win32/window_fixture.hpp"

namespace {

using namespace win32_test;
using gui_win32::rgb;
using gui_win32::scaled;

// What `control` paints of its client area.
class Painted {
  public:
    explicit Painted(HWND control) {
        GetClientRect(control, &area_);
        HDC screen = GetDC(control);
        dc_ = CreateCompatibleDC(screen);
        bitmap_ = CreateCompatibleBitmap(screen, area_.right, area_.bottom);
        ReleaseDC(control, screen);
        previous_ = SelectObject(dc_, bitmap_);
        SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_),
                     PRF_CLIENT | PRF_ERASEBKGND);
    }
    ~Painted() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Painted(const Painted&) = delete;
    Painted& operator=(const Painted&) = delete;

    COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }
    // The leftmost and rightmost x in [from, to) of row y whose colour is not `background`.
    std::pair<int, int> ink(int y, int from, int to, COLORREF background) const {
        int first = -1;
        int last = -1;
        for (int x = from; x < to; ++x) {
            if (at(x, y) != background) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        return {first, last};
    }

  private:
    RECT area_{};
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

RECT rect_in(HWND control, HWND parent) {
    RECT area;
    GetWindowRect(control, &area);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&area), 2);
    return area;
}

// The sizes the window is given are those of its content; the frame comes on top of them.
TEST_F(DashboardWindowTest, TheWindowsContentHasTheGivenSizeWithTheFrameAroundIt) {
    HWND window = window_->handle();
    RECT content;
    GetClientRect(window, &content);
    EXPECT_EQ(content.right, scaled(window, 1000));
    EXPECT_EQ(content.bottom, scaled(window, 650));

    RECT outer;
    GetWindowRect(window, &outer);
    const int frame_width = (outer.right - outer.left) - content.right;
    const int frame_height = (outer.bottom - outer.top) - content.bottom;
    MINMAXINFO limits{};
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x - frame_width, scaled(window, 980));
    EXPECT_EQ(limits.ptMinTrackSize.y - frame_height, scaled(window, 550));
}

// The chosen button is blue with white text; under the mouse every button, the chosen one
// included, shows the hover colour.
TEST_F(DashboardWindowTest, NavigationButtonsShowTheirFillChosenAndUnderTheMouse) {
    struct Case {
        bool dark;
        const char* button;
        bool hovered;
        COLORREF fill;
    };
    const Case cases[] = {
        {false, "btn_single", false, rgb(gui_win32::ACCENT)},
        {false, "btn_batch", false, gui_win32::SIDEBAR_FILL.in(false)},
        {false, "btn_batch", true, gui_win32::NAV_HOVER.in(false)},
        {false, "btn_single", true, gui_win32::NAV_HOVER.in(false)},
        {true, "btn_single", false, rgb(gui_win32::ACCENT)},
        {true, "btn_batch", false, gui_win32::SIDEBAR_FILL.in(true)},
        {true, "btn_batch", true, gui_win32::NAV_HOVER.in(true)},
        {true, "btn_single", true, gui_win32::NAV_HOVER.in(true)},
    };
    for (const auto& c : cases) {
        window_->model().window.change_appearance(c.dark ? "Dark" : "Light");
        pump();
        HWND button = control(c.button);
        if (c.hovered) {
            RECT area;
            GetWindowRect(button, &area);
            SetCursorPos(area.left + 5, area.top + 5);
            SendMessageW(button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        }
        // Read before the mouse's leaving can arrive.
        const Painted painted(button);
        EXPECT_EQ(painted.at(2, 2), c.fill)
            << c.button << (c.dark ? " dark" : " light") << (c.hovered ? " hovered" : "");
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
        SendMessageW(button, WM_MOUSELEAVE, 0, 0);
        pump();
    }
}

// The views' buttons were painted by each view on its own, and some came out square: every one
// is rounded, so its corner shows the view's fill, and its body shows the colour of its role.
TEST_F(DashboardWindowTest, EveryViewsButtonsAreRoundedInTheColourOfTheirRole) {
    struct Case {
        const char* button;
        gui_win32::ColorPair fill;
    };
    constexpr auto same = [](std::uint32_t colour) { return gui_win32::ColorPair{colour, colour}; };
    const Case cases[] = {
        {"btn_clear", same(gui_win32::DANGER)},
        {"btn_browse", gui_win32::BUTTON_FILL},
        {"btn_convert", same(gui_win32::ACCENT)},
        {"btn_batch_add_files", gui_win32::BUTTON_FILL},
        {"btn_batch_add_folder", gui_win32::BUTTON_FILL},
        {"btn_batch_remove", same(gui_win32::WARNING)},
        {"btn_batch_clear", same(gui_win32::DANGER)},
        {"btn_run_batch", same(gui_win32::ACCENT)},
        {"btn_merge_add_files", gui_win32::BUTTON_FILL},
        {"btn_merge_remove", same(gui_win32::WARNING)},
        {"btn_merge_clear", same(gui_win32::DANGER)},
        {"btn_merge_out_browse", gui_win32::BUTTON_FILL},
        {"btn_run_merge", same(gui_win32::ACCENT)},
        {"btn_choose_folder", gui_win32::BUTTON_FILL},
        {"btn_clear_output_dir", same(gui_win32::DANGER)},
        {"btn_mail", same(gui_win32::ACCENT)},
    };
    for (const bool dark : {false, true}) {
        window_->model().window.change_appearance(dark ? "Dark" : "Light");
        pump();
        for (const auto& c : cases) {
            HWND button = control(c.button);
            RECT area;
            GetClientRect(button, &area);
            const Painted painted(button);
            const char* mode = dark ? " dark" : " light";
            EXPECT_EQ(painted.at(0, 0), gui_win32::WINDOW_FILL.in(dark)) << c.button << mode;
            EXPECT_EQ(painted.at(area.right - 1, area.bottom - 1), gui_win32::WINDOW_FILL.in(dark))
                << c.button << mode;
            // Beside the text, clear of the rounding.
            EXPECT_EQ(painted.at(scaled(button, 4), area.bottom / 2), c.fill.in(dark))
                << c.button << mode;
        }
    }
}

// White text on the amber "Auswahl entfernen" read at 2.15:1 and on the light blue buttons at
// 3.5:1: every coloured button's text reads at least 4.5:1 on the fill it shows, in both
// appearances, with and without the mouse over it. The text's colour is the painted pixel of the
// button's middle row that differs most from the fill.
TEST_F(DashboardWindowTest, EveryColouredButtonsTextReadsOnItsFillLightAndDarkAndUnderTheMouse) {
    const char* const buttons[] = {
        "btn_single",
        "btn_clear",
        "btn_browse",
        "btn_convert",
        "btn_batch_add_files",
        "btn_batch_remove",
        "btn_batch_clear",
        "btn_run_batch",
        "btn_merge_add_folder",
        "btn_merge_remove",
        "btn_merge_out_browse",
        "btn_run_merge",
        "btn_choose_folder",
        "btn_clear_output_dir",
        "btn_mail",
    };
    const auto rgb_of = [](COLORREF colour) {
        return (std::uint32_t{GetRValue(colour)} << 16) | (std::uint32_t{GetGValue(colour)} << 8) |
               GetBValue(colour);
    };
    for (const bool dark : {false, true}) {
        window_->model().window.change_appearance(dark ? "Dark" : "Light");
        pump();
        for (const char* name : buttons) {
            for (const bool hovered : {false, true}) {
                HWND button = control(name);
                if (hovered) {
                    SendMessageW(button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
                }
                RECT area;
                GetClientRect(button, &area);
                const Painted painted(button);
                const std::uint32_t fill = rgb_of(painted.at(scaled(button, 4), area.bottom / 2));
                double text_contrast = 1.0;
                for (int y = area.bottom / 3; y < 2 * area.bottom / 3; ++y) {
                    for (int x = scaled(button, 8); x < area.right - scaled(button, 8); ++x) {
                        text_contrast =
                            std::max(text_contrast,
                                     dashboard::contrast_ratio(fill, rgb_of(painted.at(x, y))));
                    }
                }
                EXPECT_GE(text_contrast, dashboard::MIN_TEXT_CONTRAST)
                    << name << (dark ? " dark" : " light") << (hovered ? " hovered" : "") << " on "
                    << std::hex << fill;
                SendMessageW(button, WM_MOUSELEAVE, 0, 0);
                pump();
            }
        }
    }
}

// The preview shows no selection, so nothing showed that the keyboard was on it: while it has
// the focus it is framed in the accent colour, in both appearances.
TEST_F(DashboardWindowTest, ThePreviewShowsTheKeyboardsFocusAsAFrameLightAndDark) {
    HWND preview = control("preview_grid");
    for (const bool dark : {false, true}) {
        window_->model().window.change_appearance(dark ? "Dark" : "Light");
        pump();
        SetFocus(preview);
        pump();
        {
            const Painted focused(preview);
            EXPECT_EQ(focused.at(0, 0), rgb(gui_win32::ACCENT)) << (dark ? "dark" : "light");
            EXPECT_EQ(focused.at(1, 5), rgb(gui_win32::ACCENT)) << (dark ? "dark" : "light");
        }
        SetFocus(control("file_entry"));
        pump();
        const Painted unfocused(preview);
        EXPECT_NE(unfocused.at(0, 0), rgb(gui_win32::ACCENT)) << (dark ? "dark" : "light");
    }
}

// The design menu was the system's plain drop-down, which in the dark kept a light frame and
// arrow: it is the settings' option menu, flat in the entry's fill and of the same height.
TEST_F(DashboardWindowTest, TheDesignMenuLooksAsTheSettingsMenusLightAndDark) {
    RECT settings_menu;
    GetWindowRect(control("combo_language"), &settings_menu);
    for (const bool dark : {false, true}) {
        window_->model().window.change_appearance(dark ? "Dark" : "Light");
        pump();
        for (const char* name : {"combo_design", "combo_language", "combo_encoding"}) {
            HWND menu = control(name);
            RECT area;
            GetClientRect(menu, &area);
            EXPECT_EQ(area.bottom, settings_menu.bottom - settings_menu.top) << name;
            const Painted painted(menu);
            // Left of the value's text, and below the chevron at the right.
            EXPECT_EQ(painted.at(scaled(menu, 3), area.bottom / 2), gui_win32::ENTRY_FILL.in(dark))
                << name << (dark ? " dark" : " light");
            EXPECT_EQ(painted.at(area.right - scaled(menu, 12), area.bottom - scaled(menu, 4)),
                      gui_win32::ENTRY_FILL.in(dark))
                << name << (dark ? " dark" : " light");
        }
    }
    EXPECT_EQ(text("combo_design"), window_->model().single.design_shown());
}

// An edit draws its line at the top of its height, which left the entries' texts higher than
// the buttons' beside them: the text sits in the middle, inside a frame of the window's own.
TEST_F(DashboardWindowTest, EveryEntrysTextSitsInTheMiddleOfItsHeight) {
    for (const char* name :
         {"file_entry", "entry_custom_design", "entry_merge_target", "entry_output_dir"}) {
        HWND entry = control(name);
        RECT outer;
        GetWindowRect(entry, &outer);
        RECT text_area;
        GetClientRect(entry, &text_area);
        MapWindowPoints(entry, HWND_DESKTOP, reinterpret_cast<POINT*>(&text_area), 2);
        const int above = text_area.top - outer.top;
        const int below = outer.bottom - text_area.bottom;
        EXPECT_GT(above, scaled(entry, 2)) << name;
        EXPECT_LE(std::abs(above - below), 1) << name;
        // Its own frame only: an edit's border would be drawn around the text alone.
        EXPECT_EQ(GetWindowLongW(entry, GWL_STYLE) & WS_BORDER, 0) << name;
        EXPECT_EQ(GetWindowLongW(entry, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0) << name;
    }
}

// A path longer than its entry showed its beginning and cut off the file's name.
TEST_F(DashboardWindowTest, AnEntryGivenALongPathShowsItsEnd) {
    const std::string deep = (base_ / std::string(120, 'o') / "bericht.csv").string();
    window_->model().single.set_file_path(deep);
    window_->model().single.commit_file_path();
    window_->model().merge.set_target(deep);
    pump();
    for (const char* name : {"file_entry", "entry_merge_target"}) {
        HWND entry = control(name);
        ASSERT_EQ(text(name), deep) << name;
        RECT room;
        GetClientRect(entry, &room);
        const auto last = SendMessageW(entry, EM_POSFROMCHAR, deep.size() - 1, 0);
        const int x = static_cast<short>(LOWORD(last));
        EXPECT_GE(x, 0) << name;
        EXPECT_LT(x, room.right) << name << ": the file's name is out of sight";
    }
}

// The visible panels are rounded as the buttons are, the settings' one too, at every size.
TEST_F(DashboardWindowTest, TheVisiblePanelsAreRounded) {
    for (const char* name : {"preview_container", "integ_frame"}) {
        HWND panel = control(name);
        for (const int grown : {0, 200}) {
            RECT area;
            GetClientRect(panel, &area);
            SetWindowPos(panel, nullptr, 0, 0, area.right + grown, area.bottom + grown,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            GetClientRect(panel, &area);
            HRGN shape = CreateRectRgn(0, 0, 0, 0);
            ASSERT_NE(GetWindowRgn(panel, shape), ERROR) << name << " has no rounding";
            EXPECT_FALSE(PtInRegion(shape, 0, 0)) << name;
            EXPECT_FALSE(PtInRegion(shape, area.right - 1, area.bottom - 1)) << name;
            EXPECT_TRUE(PtInRegion(shape, area.right - 1, area.bottom / 2)) << name;
            EXPECT_TRUE(PtInRegion(shape, area.right / 2, 0)) << name;
            DeleteObject(shape);
        }
    }
}

// The title bar's icon is made at its own size, not shrunk by the system from the large one.
TEST_F(DashboardWindowTest, TheTitleBarIconIsMadeAtItsOwnSize) {
    const auto icon_side = [](HICON icon) {
        ICONINFO info{};
        if (icon == nullptr || !GetIconInfo(icon, &info)) {
            return 0;
        }
        BITMAP facts{};
        GetObjectW(info.hbmColor, sizeof facts, &facts);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        return static_cast<int>(facts.bmWidth);
    };
    // The fixture's base folder has no images: a window on one that has the icon.
    std::filesystem::copy_file(
        std::filesystem::path(ORVANTA_SOURCE_DIR) / "resources" / "icon_pro.png",
        base_ / "icon_pro.png");
    gui_win32::DashboardWindow with_icon(
        gui_win32::WindowServices{dialogs_, catalogue_, [] { return false; }});
    HWND window = with_icon.handle();
    const UINT dpi = GetDpiForWindow(window);
    const auto icon = [&](WPARAM which) {
        return reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0));
    };
    EXPECT_EQ(icon_side(icon(ICON_SMALL)), GetSystemMetricsForDpi(SM_CXSMICON, dpi));
    EXPECT_EQ(icon_side(icon(ICON_BIG)), GetSystemMetricsForDpi(SM_CXICON, dpi));
}

// A file wider than the panel: its grid starts inside the panel and scrolls sideways, with every
// row shown and no scroll bar up and down.
TEST_F(DashboardWindowTest, AWideFilesPreviewStartsInsideItsPanelWithAllRowsShown) {
    const std::string wide_cell(30, 'W');
    std::string content;
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 6; ++column) {
            content += (column == 0 ? "" : ";") + wide_cell;
        }
        content += "\n";
    }
    enter("file_entry", csv_file("breit.csv", content));
    ASSERT_TRUE(pump_until_previewed());  // the file is read beside the window

    HWND grid = control("preview_grid");
    HWND panel = control("preview_container");
    const RECT placed = rect_in(grid, panel);
    RECT room;
    GetClientRect(panel, &room);
    EXPECT_GE(placed.left, scaled(grid, 20));
    EXPECT_LE(placed.right, room.right - scaled(grid, 20));
    const auto style = GetWindowLongW(grid, GWL_STYLE);
    EXPECT_NE(style & WS_HSCROLL, 0);
    EXPECT_EQ(style & WS_VSCROLL, 0);
}

// Numbers and dates sit at the right of their cells, as the sheet shows them; text at the left.
TEST_F(DashboardWindowTest, PreviewNumbersSitAtTheRightOfTheirCellsAndTextAtTheLeft) {
    enter("file_entry", csv_file("zahlen.csv", "Artikel;Menge\nSchrauben;7\n"));
    ASSERT_TRUE(pump_until_previewed());
    HWND grid = control("preview_grid");
    RECT row;
    ListView_GetItemRect(grid, 1, &row, LVIR_BOUNDS);
    const int middle = (row.top + row.bottom) / 2;
    const int text_width = ListView_GetColumnWidth(grid, 0);
    const int number_width = ListView_GetColumnWidth(grid, 1);
    const COLORREF fill = rgb(*window_->model().single.preview_paint()[1].background);
    const int padding = scaled(grid, 20);

    const Painted painted(grid);
    // "Schrauben" is its column's widest text: it fills the column between the paddings.
    const auto [text_first, text_last] = painted.ink(middle, 0, text_width, fill);
    EXPECT_GE(text_first, padding - 2);
    EXPECT_LE(text_first, padding + 2);
    // "7" is narrower than its header "Menge": at the right it ends where the padding begins.
    const auto [number_first, number_last] =
        painted.ink(middle, text_width, text_width + number_width, fill);
    ASSERT_GE(number_first, 0) << "the number is painted";
    EXPECT_GE(number_last, text_width + number_width - padding - 3);
    EXPECT_GT(number_first, text_width + number_width / 2);
}

}  // namespace
