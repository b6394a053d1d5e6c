// The conversion engine's desktop while the dashboard runs: the application layer's window bridge
// with a box modal to the window. Raised on the window's thread a box shows at once; raised on
// another thread (a batch worker) it is handed to the window's thread and blocks only that thread
// until dismissed. Once the window ends (end_of_window()), boxes go to stderr, including those
// still waiting. Revealing and opening files go to the desktop given as `files`.
// Thread-safe: every Desktop method may be called from any thread.
#pragma once

#include <QWidget>

#include "app/desktop_bridge.hpp"

namespace gui {

class Dialogs;

class DashboardDesktop : public app::WindowDesktop {
  public:
    DashboardDesktop(QWidget& window, Dialogs& dialogs, platform::Desktop& files);

    void end_of_window() { close(); }
};

}  // namespace gui
