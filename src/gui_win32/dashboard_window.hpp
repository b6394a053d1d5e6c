// The native Windows dashboard window: the sidebar with logo and navigation, the views of which
// the one the model names is shown, light and dark (the title bar too), files dropped onto the
// window. Every rule lives in the model (dashboard::Dashboard); the window paints it and hands
// the user's actions to it. Background runs reach the window through messages to its thread.
//
// Window's thread only (deliver() of its interaction excepted). COM must be initialised on it.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "dashboard/dashboard.hpp"
#include "dashboard/interaction.hpp"
#include "dashboard/shell_integration.hpp"
#include "styles/styles.hpp"

namespace gui_win32 {

class BatchView;
class Dialogs;
class HelpView;
class MergeView;
class SettingsView;
class SingleView;

// What the window takes from its surroundings; tests give doubles.
struct WindowServices {
    Dialogs& dialogs;
    const std::vector<styles::StyleRecord>& catalogue;
    std::function<bool()> desktop_prefers_dark;                // empty: Windows' app mode
    dashboard::ShellIntegration* shell_integration = nullptr;  // nullptr: the system's
    dashboard::BatchModel::Engine batch_engine = {};           // empty: the real ones
    dashboard::MergeModel::Engine merge_engine = {};
};

// Windows' app mode: true when apps are to be dark.
bool windows_prefers_dark();

class DashboardWindow {
  public:
    explicit DashboardWindow(WindowServices services);
    ~DashboardWindow();
    DashboardWindow(const DashboardWindow&) = delete;
    DashboardWindow& operator=(const DashboardWindow&) = delete;

    HWND handle() const { return window_; }
    dashboard::Dashboard& model() { return *model_; }

    // Stops the background runs and waits for them; before the window's thread stops taking
    // messages.
    void stop_runs_and_wait();

    // Runs `job` on the window's thread later; any thread may call it.
    void post(std::function<void()> job);

    // The window's keys (Ctrl+1 to Ctrl+5, Ctrl+O, Ctrl+Return), for the message loop to try
    // before a message is dispatched; true when `message` was one and has been acted on.
    bool take_shortcut(const MSG& message);

  private:
    class Interaction;
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);

    void build_sidebar();
    void build_views();
    void layout();
    void show_current_view();
    void apply_appearance();
    void retranslate();
    void receive_drop(HDROP drop);
    void run_delivered_events();
    LRESULT control_colors(HDC dc, HWND control, UINT message);

    WindowServices services_;
    HWND window_ = nullptr;
    bool built_ = false;  // messages sent while the window is being built are not ours yet
    std::unique_ptr<Interaction> interaction_;
    std::unique_ptr<dashboard::Dashboard> model_;
    HWND sidebar_ = nullptr;
    HWND logo_ = nullptr;
    HBITMAP logo_image_ = nullptr;
    HICON icon_ = nullptr;
    HICON small_icon_ = nullptr;
    HFONT logo_font_ = nullptr;
    HFONT nav_font_ = nullptr;
    std::vector<std::pair<HWND, dashboard::View>> nav_buttons_;
    std::unique_ptr<SingleView> single_;
    std::unique_ptr<BatchView> batch_;
    std::unique_ptr<MergeView> merge_;
    std::unique_ptr<SettingsView> settings_;
    std::unique_ptr<HelpView> help_;
    std::vector<std::pair<COLORREF, HBRUSH>> brushes_;
    HBRUSH brush(COLORREF color);

    std::mutex delivered_mutex_;
    std::deque<std::function<void()>> delivered_;
};

}  // namespace gui_win32
