// A start without input paths: the dashboard when this build has one and a display is there,
// otherwise the reason on stderr and exit status 2. The dashboard is a module beside the
// executable (app/dashboard_entry.hpp), loaded only here, so a command-line run never loads Qt.
// Main thread only; once per process; call it instead of start_up(), which the dashboard does
// itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

// How the front end that was not chosen explains a start that cannot open the dashboard:
// prints `reason` (with whatever help belongs to it) and returns the exit status.
using ReportDashboardUnavailable = int (*)(std::string_view reason);

// `arguments` is the whole command line, the program's name first. Returns the dashboard's exit
// status; when it cannot be loaded, start-up runs, the log says "Starte Dashboard...", and the
// status is report_no_display()'s or `report_unavailable`'s.
int start_dashboard(const std::vector<std::string>& arguments,
                    ReportDashboardUnavailable report_unavailable);

}  // namespace app
