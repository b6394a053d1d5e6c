// The dashboard as a module of its own beside the executable, so that only a start without input
// paths loads Qt: a command-line run pays nothing for the window it does not open. The executable
// finds the entry by its name (app/dashboard_loader.cpp); nothing else crosses between the two, and
// each has its own copy of the app modules and their state. A dashboard module defines the entry;
// the loader calls it.
#pragma once

namespace app {

// What a start without input paths does once the module is loaded: start-up (application id,
// log), the log's "Starte Dashboard...", then the window until it closes; returns the exit status.
// Main thread only; once per process. argc and argv must outlive the call.
using DashboardMain = int (*)(int* argc, char** argv);

inline constexpr const char* DASHBOARD_MAIN_NAME = "orvanta_dashboard_main";

}  // namespace app
