#include "gui/run_dashboard.hpp"

#include <QApplication>

#include "app/startup.hpp"

#include "gui/dashboard.hpp"
#include "gui/dashboard_desktop.hpp"
#include "gui/dialogs.hpp"
#include "gui/widgets/color_scheme.hpp"
#include "integration/desktop_entries.hpp"
#include "styles/styles.hpp"

namespace gui {

int run_dashboard(int& argc, char** argv) {
    if (!app::display_available()) {
        return app::report_no_display();
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("Orvanta");
    QGuiApplication::setDesktopFileName(QString::fromUtf8(integration::APPLICATION_ID));
    SystemColorScheme color_scheme(QApplication::palette());
    QtDialogs dialogs;
    DashboardApp window({dialogs, color_scheme, styles::STYLES_DATA()});
    DashboardDesktop desktop(window, dialogs, platform::system_desktop());
    app::install_desktop(&desktop);
    window.show();
    const int status = QApplication::exec();
    // Boxes of runs still going are released first, so the runs can end and be waited for
    // while their boxes still reach the window's desktop (which now writes them to stderr).
    desktop.end_of_window();
    window.stop_runs_and_wait();
    app::install_desktop(nullptr);
    return status;
}

}  // namespace gui
