// A start of the windowed program without input paths: start-up, the log's "Starte
// Dashboard...", the native window until it is closed. Main thread only; once per process.
#pragma once

#include "app/dashboard_loader.hpp"

namespace gui_win32 {

// Returns the exit status; when the window cannot be created (no desktop to show it on),
// `report_unavailable` says why and its status is returned.
int run_dashboard(app::ReportDashboardUnavailable report_unavailable);

}  // namespace gui_win32
