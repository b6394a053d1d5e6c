// A start without input paths: the dashboard when this build has one and a display is there,
// otherwise the reason on stderr and exit status 2. The dashboard is a module beside the
// executable (gui/module/dashboard_module.hpp), loaded only here, so a command-line run never
// loads Qt. Main thread only; once per process; call it instead of app::start_up(), which the
// dashboard does itself.
#pragma once

#include <string>
#include <vector>

namespace cli {

// `arguments` is the whole command line, the program's name first.
int start_dashboard(const std::vector<std::string>& arguments);

}  // namespace cli
