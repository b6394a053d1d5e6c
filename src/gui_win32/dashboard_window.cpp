#include "gui_win32/dashboard_window.hpp"

#include <commctrl.h>
#include <dwmapi.h>
#include <shellapi.h>

#include "config/config.hpp"
#include "config/log.hpp"
#include "config/paths.hpp"
#include "gui_win32/batch_view.hpp"
#include "gui_win32/controls.hpp"
#include "gui_win32/dialogs.hpp"
#include "gui_win32/help_view.hpp"
#include "gui_win32/images.hpp"
#include "gui_win32/merge_view.hpp"
#include "gui_win32/owner_drawn.hpp"
#include "gui_win32/panel.hpp"
#include "gui_win32/settings_view.hpp"
#include "gui_win32/single_view.hpp"

namespace gui_win32 {

namespace {

constexpr const wchar_t* WINDOW_CLASS = L"OrvantaDashboard";
constexpr UINT DELIVERED_EVENTS = WM_APP + 1;
constexpr int NAV_FIRST_ID = 100;
constexpr int SIDEBAR_WIDTH = 200;
constexpr int LOGO_SIZE = 120;

using dashboard::NAVIGATION;

// The window's outer size for content of width x height (at 96 DPI): sizes are those of the
// content, as the Qt window's are, whatever frame the system draws around it.
SIZE outer_size(HWND window, int width, int height) {
    RECT area{0, 0, scaled(window, width), scaled(window, height)};
    AdjustWindowRectExForDpi(&area, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)),
                             GetDpiForWindow(window));
    return {area.right - area.left, area.bottom - area.top};
}

// The undocumented-before-Windows-11 attribute that darkens the title bar (20 since 20H1).
constexpr DWORD USE_IMMERSIVE_DARK_MODE = 20;

}  // namespace

bool windows_prefers_dark() {
    DWORD light = 1;
    DWORD size = sizeof light;
    const LSTATUS read = RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
    return read == ERROR_SUCCESS && light == 0;
}

// Boxes and pickers through the window's dialogs, owned by the window; events from background
// runs through the window's message queue.
class DashboardWindow::Interaction : public dashboard::Interaction {
  public:
    explicit Interaction(DashboardWindow& window) : window_(window) {}

    void show_box(dashboard::BoxKind kind, const std::string& title,
                  const std::string& text) override {
        window_.services_.dialogs.show_box(window_.window_, kind, title, text);
    }
    std::optional<std::string> pick_file(const std::vector<dashboard::FileFilter>& f) override {
        return window_.services_.dialogs.pick_file(window_.window_, f);
    }
    std::vector<std::string> pick_files(const std::vector<dashboard::FileFilter>& f) override {
        return window_.services_.dialogs.pick_files(window_.window_, f);
    }
    bool ask(const std::string& title, const std::string& text, const std::string& yes,
             const std::string& no) override {
        return window_.services_.dialogs.ask(window_.window_, title, text, yes, no);
    }
    // The system's folder dialog opens where the user last was by itself.
    std::optional<std::string> pick_folder(dashboard::FolderUse) override {
        return window_.services_.dialogs.pick_folder(window_.window_);
    }
    std::optional<std::string> pick_save_file(const std::vector<dashboard::FileFilter>& f,
                                              const std::string& suffix) override {
        return window_.services_.dialogs.pick_save_file(window_.window_, f, suffix);
    }
    void open_link(const std::string& link) override { window_.services_.dialogs.open_link(link); }

    void deliver(std::function<void()> event) override { window_.post(std::move(event)); }

  private:
    DashboardWindow& window_;
};

DashboardWindow::DashboardWindow(WindowServices services) : services_(std::move(services)) {
    static const ATOM registered = register_window_class(WINDOW_CLASS, procedure);
    (void)registered;

    window_ = CreateWindowExW(0, WINDOW_CLASS, L"Orvanta Premium",
                              WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                              1000, 650, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (window_ == nullptr) {
        return;  // no desktop to show it on; the caller tells why, and no settings were touched
    }
    interaction_ = std::make_unique<Interaction>(*this);
    if (!services_.desktop_prefers_dark) {
        services_.desktop_prefers_dark = windows_prefers_dark;
    }
    model_ = std::make_unique<dashboard::Dashboard>(
        config::get_config(), *interaction_,
        services_.shell_integration ? *services_.shell_integration
                                    : dashboard::system_shell_integration(),
        services_.catalogue, services_.desktop_prefers_dark, services_.batch_engine,
        services_.merge_engine);

    // 1000 x 650 at the monitor's DPI.
    const SIZE size = outer_size(window_, 1000, 650);
    SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);

    const std::string icon_path = config::get_resource_path("icon_pro.png");
    // The title bar's icon drawn at its own size, not shrunk from the large one.
    const UINT dpi = GetDpiForWindow(window_);
    const auto load_icon = [&](int metric) -> HICON {
        const int side = GetSystemMetricsForDpi(metric, dpi);
        HBITMAP image = load_png(icon_path, side, side);
        HICON made = icon_from_bitmap(image, side);
        if (image != nullptr) {
            DeleteObject(image);
        }
        return made;
    };
    icon_ = load_icon(SM_CXICON);
    small_icon_ = load_icon(SM_CXSMICON);
    if (icon_ != nullptr) {
        SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
        SendMessageW(window_, WM_SETICON, ICON_SMALL,
                     reinterpret_cast<LPARAM>(small_icon_ != nullptr ? small_icon_ : icon_));
    } else {
        config::log_error("Fehler beim Laden des App-Icons: " + icon_path +
                          " kann nicht gelesen werden");
    }

    build_sidebar();
    build_views();
    auto& window = model_->window;
    window.on_view_changed([this] { show_current_view(); });
    window.on_appearance_changed([this] { apply_appearance(); });
    window.on_language_changed([this] { retranslate(); });
    apply_appearance();
    show_current_view();
    DragAcceptFiles(window_, TRUE);
    // Focus rectangles and access keys hidden when the window was opened with the mouse, until
    // a key moves the focus (the dialog navigation then shows them), as a dialog does it.
    SendMessageW(window_, WM_CHANGEUISTATE,
                 MAKEWPARAM(UIS_INITIALIZE, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
    built_ = true;
    layout();
}

DashboardWindow::~DashboardWindow() {
    stop_runs_and_wait();
    if (window_ != nullptr) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    single_.reset();
    batch_.reset();
    merge_.reset();
    settings_.reset();
    help_.reset();
    for (auto& [color, handle] : brushes_) {
        DeleteObject(handle);
    }
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(logo_image_), static_cast<HGDIOBJ>(logo_font_),
                           static_cast<HGDIOBJ>(nav_font_)}) {
        if (object != nullptr) {
            DeleteObject(object);
        }
    }
    for (HICON icon : {icon_, small_icon_}) {
        if (icon != nullptr) {
            DestroyIcon(icon);
        }
    }
}

void DashboardWindow::stop_runs_and_wait() {
    if (!model_) {
        return;
    }
    // After the window was closed no message loop delivers the runs' reports any more; they
    // are taken here until the stopped runs have ended, so that their ends are logged as usual
    // (the window being closed, they show no box).
    if (model_->window.closed()) {
        while (model_->batch.running() || model_->merge.running() || model_->single.converting()) {
            run_delivered_events();
            Sleep(10);
        }
        run_delivered_events();
    }
    model_->stop_runs_and_wait();
}

void DashboardWindow::post(std::function<void()> job) {
    {
        std::lock_guard lock(delivered_mutex_);
        delivered_.push_back(std::move(job));
    }
    PostMessageW(window_, DELIVERED_EVENTS, 0, 0);
}

HBRUSH DashboardWindow::brush(COLORREF color) {
    for (auto& [known, handle] : brushes_) {
        if (known == color) {
            return handle;
        }
    }
    brushes_.emplace_back(color, CreateSolidBrush(color));
    return brushes_.back().second;
}

void DashboardWindow::build_sidebar() {
    sidebar_ = create_panel(window_, "sidebar_frame", L"Navigation");
    logo_image_ = load_png(config::get_resource_path("icon_pro.png"), scaled(window_, LOGO_SIZE),
                           scaled(window_, LOGO_SIZE));
    // The image, or the name in large letters where it cannot be read.
    logo_ = create_control(sidebar_, WC_STATICW, "logo_label",
                           logo_image_ != nullptr ? SS_OWNERDRAW : SS_CENTER | SS_NOPREFIX, 0,
                           L"Orvanta");
    logo_font_ = create_font(window_, 15, true, display_font_family());  // 20 px
    SendMessageW(logo_, WM_SETFONT, reinterpret_cast<WPARAM>(logo_font_), FALSE);
    nav_font_ = create_font(window_, 10, false);
    int id = NAV_FIRST_ID;
    for (const auto& entry : NAVIGATION) {
        HWND button = create_control(sidebar_, WC_BUTTONW, entry.widget_name,
                                     WS_TABSTOP | BS_OWNERDRAW, id++);
        track_hover(button);
        nav_buttons_.emplace_back(button, entry.view);
    }
    retranslate();
}

void DashboardWindow::build_views() {
    single_ = std::make_unique<SingleView>(window_, *model_);
    batch_ = std::make_unique<BatchView>(window_, *model_);
    merge_ = std::make_unique<MergeView>(window_, *model_);
    settings_ = std::make_unique<SettingsView>(window_, *model_);
    help_ = std::make_unique<HelpView>(window_, *model_);
}

void DashboardWindow::layout() {
    RECT area;
    GetClientRect(window_, &area);
    const int sidebar_width = scaled(window_, SIDEBAR_WIDTH);
    const int height = area.bottom;
    MoveWindow(sidebar_, 0, 0, sidebar_width, height, TRUE);
    const auto s = [this](int length) { return scaled(window_, length); };
    const int logo_height = logo_image_ != nullptr ? s(LOGO_SIZE) : s(40);
    MoveWindow(logo_, s(20), s(20), sidebar_width - s(40), logo_height, TRUE);
    int y = s(20) + logo_height + s(10);
    const int button_height = s(40);
    for (size_t i = 0; i < nav_buttons_.size(); ++i) {
        int top = y;
        if (i + 1 == nav_buttons_.size()) {
            // The last row takes the spare height, its button centred in it.
            top = y + std::max(0, (height - y - button_height) / 2);
        }
        MoveWindow(nav_buttons_[i].first, 0, top, sidebar_width, button_height, TRUE);
        y += button_height;
    }
    const int view_width = std::max(0, static_cast<int>(area.right) - sidebar_width);
    MoveWindow(single_->frame(), sidebar_width, 0, view_width, height, TRUE);
    single_->layout();
    for (HWND frame : {batch_->frame(), merge_->frame(), settings_->frame(), help_->frame()}) {
        MoveWindow(frame, sidebar_width, 0, view_width, height, TRUE);
    }
    batch_->layout();
    merge_->layout();
    settings_->layout();
    help_->layout();
}

void DashboardWindow::show_current_view() {
    const dashboard::View current = model_->window.current_view();
    ShowWindow(single_->frame(), current == dashboard::View::Single ? SW_SHOW : SW_HIDE);
    ShowWindow(batch_->frame(), current == dashboard::View::Batch ? SW_SHOW : SW_HIDE);
    ShowWindow(merge_->frame(), current == dashboard::View::Merge ? SW_SHOW : SW_HIDE);
    ShowWindow(settings_->frame(), current == dashboard::View::Settings ? SW_SHOW : SW_HIDE);
    ShowWindow(help_->frame(), current == dashboard::View::Support ? SW_SHOW : SW_HIDE);
    for (auto& [button, view] : nav_buttons_) {
        InvalidateRect(button, nullptr, TRUE);
    }
}

void DashboardWindow::apply_appearance() {
    const bool dark = model_->window.dark();
    const BOOL dark_title = dark ? TRUE : FALSE;
    DwmSetWindowAttribute(window_, USE_IMMERSIVE_DARK_MODE, &dark_title, sizeof dark_title);
    set_panel_fill(sidebar_, SIDEBAR_FILL.in(dark));
    single_->recolor(dark);
    batch_->recolor(dark);
    merge_->recolor(dark);
    settings_->recolor(dark);
    help_->recolor(dark);
    InvalidateRect(window_, nullptr, TRUE);
}

void DashboardWindow::retranslate() {
    SetWindowTextW(window_, L"Orvanta Premium");
    for (size_t i = 0; i < nav_buttons_.size(); ++i) {
        set_control_text(nav_buttons_[i].first, wide(model_->window.tr(NAVIGATION[i].text_key)));
    }
    if (single_) {
        single_->retranslate();
    }
    if (batch_) {
        batch_->retranslate();
        merge_->retranslate();
    }
    if (settings_) {
        settings_->retranslate();
    }
    if (help_) {
        help_->retranslate();
    }
}

bool DashboardWindow::take_shortcut(const MSG& message) {
    if (message.message != WM_KEYDOWN || window_ == nullptr || !built_ ||
        (message.hwnd != window_ && IsChild(window_, message.hwnd) == FALSE) ||
        GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) {
        return false;
    }
    const WPARAM key = message.wParam;
    if (key >= '1' && key < '1' + std::size(NAVIGATION)) {
        model_->window.select_view(NAVIGATION[key - '1'].view);
        return true;
    }
    switch (model_->window.current_view()) {
        case dashboard::View::Single:
            return single_->shortcut(key);
        case dashboard::View::Batch:
            return batch_->shortcut(key);
        case dashboard::View::Merge:
            return merge_->shortcut(key);
        default:
            return false;
    }
}

void DashboardWindow::receive_drop(HDROP drop) {
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        DragQueryFileW(drop, i, path.data(), length + 1);
        path.resize(length);
        paths.push_back(utf8(path));
    }
    DragFinish(drop);
    model_->receive_drop(paths);
}

void DashboardWindow::run_delivered_events() {
    for (;;) {
        std::function<void()> event;
        {
            std::lock_guard lock(delivered_mutex_);
            if (delivered_.empty()) {
                return;
            }
            event = std::move(delivered_.front());
            delivered_.pop_front();
        }
        event();
    }
}

LRESULT DashboardWindow::control_colors(HDC dc, HWND control, UINT message) {
    const bool dark = model_->window.dark();
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) {
        SetTextColor(dc, WINDOW_TEXT.in(dark));
        SetBkColor(dc, ENTRY_FILL.in(dark));
        return reinterpret_cast<LRESULT>(brush(ENTRY_FILL.in(dark)));
    }
    const COLORREF fill = panel_fill(GetParent(control));
    SetTextColor(dc, WINDOW_TEXT.in(dark));
    SetBkColor(dc, fill);
    return reinterpret_cast<LRESULT>(brush(fill));
}

LRESULT CALLBACK DashboardWindow::procedure(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<DashboardWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<DashboardWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr || !self->built_) {
        return DefWindowProcW(window, message, wparam, lparam);
    }
    return self->handle_message(message, wparam, lparam);
}

LRESULT DashboardWindow::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_SIZE:
            layout();
            return 0;
        case WM_GETMINMAXINFO: {
            auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
            const SIZE smallest = outer_size(window_, 980, 550);
            limits->ptMinTrackSize = {smallest.cx, smallest.cy};
            return 0;
        }
        case WM_DPICHANGED: {
            const auto* suggested = reinterpret_cast<const RECT*>(lparam);
            SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_SETTINGCHANGE:
            if (lparam != 0 && std::wstring_view(reinterpret_cast<const wchar_t*>(lparam)) ==
                                   L"ImmersiveColorSet") {
                model_->window.desktop_appearance_changed();
            }
            return 0;
        case WM_COMMAND: {
            const int id = LOWORD(wparam);
            const int code = HIWORD(wparam);
            if (id >= NAV_FIRST_ID && id < NAV_FIRST_ID + static_cast<int>(nav_buttons_.size())) {
                if (code == BN_CLICKED) {
                    model_->window.select_view(
                        nav_buttons_[static_cast<size_t>(id - NAV_FIRST_ID)].second);
                }
                return 0;
            }
            if (id >= SingleView::FIRST_ID && id <= SingleView::LAST_ID) {
                single_->command(id, code);
            } else if (id >= BatchView::FIRST_ID && id <= BatchView::LAST_ID) {
                batch_->command(id, code);
            } else if (id >= MergeView::FIRST_ID && id <= MergeView::LAST_ID) {
                merge_->command(id, code);
            }
            if (id >= SettingsView::FIRST_ID && id <= SettingsView::LAST_ID) {
                settings_->command(id, code);
            }
            if (id >= HelpView::FIRST_ID && id <= HelpView::LAST_ID) {
                help_->command(id, code);
            }
            return 0;
        }
        case WM_NOTIFY: {
            LRESULT result = 0;
            auto& header = *reinterpret_cast<NMHDR*>(lparam);
            if (single_->notify(header, result) || batch_->notify(header, result) ||
                merge_->notify(header, result)) {
                return result;
            }
            return DefWindowProcW(window_, message, wparam, lparam);
        }
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
            const bool dark = model_->window.dark();
            if (item.hwndItem == logo_) {
                HBRUSH fill = brush(SIDEBAR_FILL.in(dark));
                FillRect(item.hDC, &item.rcItem, fill);
                const int width = item.rcItem.right - item.rcItem.left;
                draw_bitmap(item.hDC, logo_image_, (width - scaled(window_, LOGO_SIZE)) / 2, 0);
                return TRUE;
            }
            for (auto& [button, view] : nav_buttons_) {
                if (item.hwndItem != button) {
                    continue;
                }
                const bool chosen = view == model_->window.current_view();
                ButtonLook look;
                look.parent_fill = SIDEBAR_FILL.in(dark);
                if (chosen) {
                    look.fill = rgb(ACCENT);
                }
                // The mouse over the chosen button, too, shows the hover colour.
                look.hover_fill = NAV_HOVER.in(dark);
                look.text = chosen ? RGB(0xFF, 0xFF, 0xFF) : NAV_TEXT.in(dark);
                look.font = nav_font_;
                look.align_left = true;
                paint_button(item, look);
                return TRUE;
            }
            return single_->draw_item(item) || batch_->draw_item(item) || merge_->draw_item(item) ||
                           settings_->draw_item(item) || help_->draw_item(item)
                       ? TRUE
                       : FALSE;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORLISTBOX:
            return control_colors(reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam),
                                  message);
        case WM_ERASEBKGND: {
            RECT area;
            GetClientRect(window_, &area);
            FillRect(reinterpret_cast<HDC>(wparam), &area,
                     brush(WINDOW_FILL.in(model_->window.dark())));
            return 1;
        }
        case WM_SETCURSOR:
            // While a single conversion runs the pointer says the window works (and still takes
            // input); every control's own request passes through here first.
            if (built_ && LOWORD(lparam) == HTCLIENT && model_->single.converting()) {
                SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
                return TRUE;
            }
            return DefWindowProcW(window_, message, wparam, lparam);
        case WM_DROPFILES:
            receive_drop(reinterpret_cast<HDROP>(wparam));
            return 0;
        case DELIVERED_EVENTS:
            run_delivered_events();
            return 0;
        case WM_CLOSE:
            // A run must not outlive the window: stopped now, it removes its temporary files
            // and leaves no half-written workbook; what it reports from now on is logged, no box
            // appears without the window.
            model_->close_window();
            DestroyWindow(window_);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY:
            window_ = nullptr;
            return 0;
        default:
            return DefWindowProcW(window_, message, wparam, lparam);
    }
}

}  // namespace gui_win32
