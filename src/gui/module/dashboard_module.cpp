#include "app/dashboard_entry.hpp"
#include "app/startup.hpp"
#include "config/log.hpp"
#include "gui/run_dashboard.hpp"

#ifdef _WIN32
#define ORVANTA_MODULE_EXPORT extern "C" __declspec(dllexport)
#else
#define ORVANTA_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

ORVANTA_MODULE_EXPORT int orvanta_dashboard_main(int* argc, char** argv) {
    // The executable did not start up: its log and settings are its own copies, not these.
    app::start_up();
    config::log_info("Starte Dashboard...");
    return gui::run_dashboard(*argc, argv);
}

// The entry's type is checked here, where the name is defined.
[[maybe_unused]] static constexpr app::DashboardMain checked_entry = &orvanta_dashboard_main;
