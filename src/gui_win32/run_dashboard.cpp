#include "gui_win32/run_dashboard.hpp"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include "app/desktop_bridge.hpp"
#include "app/startup.hpp"
#include "config/log.hpp"
#include "gui_win32/controls.hpp"
#include "gui_win32/dashboard_window.hpp"
#include "gui_win32/dialogs.hpp"
#include "platform/windows_text.hpp"
#include "styles/styles.hpp"

namespace gui_win32 {

int run_dashboard(app::ReportDashboardUnavailable report_unavailable) {
    app::start_up();
    config::log_info("Starte Dashboard...");
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES |
                                                       ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);

    int status = app::EXIT_ALL_SUCCEEDED;
    {
        DashboardWindow window({system_dialogs(), styles::STYLES_DATA(), windows_prefers_dark});
        if (window.handle() == nullptr) {
            status = report_unavailable("No files given: the window could not be opened (" +
                                        platform::last_error_message() +
                                        "). Pass one or more CSV files.");
        } else {
            // A conversion's error box belongs to the window; a worker's waits for its thread.
            app::WindowDesktop desktop(
                [&window](const std::string& message, const std::string& title) {
                    MessageBoxW(window.handle(), wide(message).c_str(), wide(title).c_str(),
                                MB_ICONERROR | MB_OK);
                },
                [&window](std::function<void()> job) { window.post(std::move(job)); },
                platform::system_desktop());
            app::install_desktop(&desktop);
            ShowWindow(window.handle(), SW_SHOWDEFAULT);
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                if (window.take_shortcut(message)) {
                    continue;
                }
                if (window.handle() == nullptr || !IsDialogMessageW(window.handle(), &message)) {
                    TranslateMessage(&message);
                    DispatchMessageW(&message);
                }
            }
            // Boxes of runs still going are released first, so the runs can end and be waited
            // for.
            desktop.close();
            window.stop_runs_and_wait();
            app::install_desktop(nullptr);
        }
    }
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
    return status;
}

}  // namespace gui_win32
