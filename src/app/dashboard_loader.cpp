/*
 * Settles how a start without input paths ends. With a display present and the module's entry
 * found, control passes into the module and its status is returned. Otherwise this executable does
 * its own start-up, logs the attempt and reports a single reason.
 */
#include "app/dashboard_loader.hpp"

#include "app/dashboard_entry.hpp"
#include "app/startup.hpp"
#include "config/log.hpp"
#include "platform/process_identity.hpp"
#include "platform/shared_module.hpp"

namespace app {

namespace {

#ifdef ORVANTA_DASHBOARD_MODULE
int run_module(DashboardMain dashboard_main, const std::vector<std::string>& arguments) {
    // Qt keeps argc and argv for the application's lifetime.
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    static int argc = 0;
    texts = arguments;
    pointers.clear();
    // The pointers lead into the strings of `texts`, so `texts` must be complete before they are
    // collected and stay unchanged afterwards.
    for (auto& text : texts) {
        pointers.push_back(text.data());
    }
    // argv ends with a null pointer that argc does not count: two arguments give three pointers
    // and argc 2.
    pointers.push_back(nullptr);
    argc = static_cast<int>(texts.size());
    return dashboard_main(&argc, pointers.data());
}
#endif

}  // namespace

int start_dashboard(const std::vector<std::string>& arguments,
                    ReportDashboardUnavailable report_unavailable) {
#ifdef ORVANTA_DASHBOARD_MODULE
    // Without a display the module is not worth loading.
    std::string load_error;
    if (display_available()) {
        const auto module = platform::executable_path().parent_path() / ORVANTA_DASHBOARD_MODULE;
        const auto entry = platform::load_module_function(module, DASHBOARD_MAIN_NAME);
        if (entry.address != nullptr) {
            return run_module(reinterpret_cast<DashboardMain>(entry.address), arguments);
        }
        load_error = entry.error;
    }
#else
    (void)arguments;
#endif
    // Reached only when the module did not take over; it does its own start-up, so running this
    // earlier would do it twice.
    start_up();
    config::log_info("Starte Dashboard...");
#ifdef ORVANTA_DASHBOARD_MODULE
    // Without a display no load was tried and `load_error` is empty, so this case is told apart
    // first.
    if (!display_available()) {
        return report_no_display();
    }
    return report_unavailable("No files given: the dashboard could not be loaded (" + load_error +
                              "). Pass one or more CSV files.");
#else
    return report_unavailable(
        "No files given: this build has no dashboard (it needs Qt, which was not found when the "
        "program was built). Pass one or more CSV files.");
#endif
}

}  // namespace app
