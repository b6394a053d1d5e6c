/*
 * Hands a start without files to the dashboard module, or explains why no dashboard appears. When
 * a module is configured and a display is there, the module is loaded from the executable's folder
 * and its result becomes the exit status. Otherwise the start-up steps run here and the reason is
 * reported.
 */
#include "cli/dashboard_start.hpp"

#include <string>

#include "app/startup.hpp"
#include "cli/run.hpp"
#include "config/log.hpp"
#include "gui/module/dashboard_module.hpp"
#include "platform/process_identity.hpp"
#include "platform/shared_module.hpp"

namespace cli {

namespace {

#ifdef ORVANTA_DASHBOARD_MODULE
int run_module(gui::DashboardMain dashboard_main, const std::vector<std::string>& arguments) {
    // Qt keeps argc and argv for the application's lifetime.
    static std::vector<std::string> texts;
    // Points into the strings of texts, so texts must be filled first and not changed afterwards.
    static std::vector<char*> pointers;
    static int argc = 0;
    texts = arguments;
    pointers.clear();
    for (auto& text : texts) {
        pointers.push_back(text.data());
    }
    // Ends the array as argv conventionally ends; argc does not count it.
    pointers.push_back(nullptr);
    argc = static_cast<int>(texts.size());
    return dashboard_main(&argc, pointers.data());
}
#endif

}  // namespace

int start_dashboard(const std::vector<std::string>& arguments) {
#ifdef ORVANTA_DASHBOARD_MODULE
    // Without a display the module is not worth loading.
    std::string load_error;
    if (app::display_available()) {
        const auto module = platform::executable_path().parent_path() / ORVANTA_DASHBOARD_MODULE;
        const auto entry = platform::load_module_function(module, gui::DASHBOARD_MAIN_NAME);
        if (entry.address != nullptr) {
            // The cast is unchecked: the function found under DASHBOARD_MAIN_NAME must have
            // exactly the DashboardMain signature.
            return run_module(reinterpret_cast<gui::DashboardMain>(entry.address), arguments);
        }
        load_error = entry.error;
    }
#else
    (void)arguments;
#endif
    app::start_up();
    config::log_info("Starte Dashboard...");
#ifdef ORVANTA_DASHBOARD_MODULE
    // Asked again because load_error is still empty when the display was missing.
    if (!app::display_available()) {
        return app::report_no_display();
    }
    return report_dashboard_unavailable("No files given: the dashboard could not be loaded (" +
                                        load_error + "). Pass one or more CSV files.");
#else
    return report_dashboard_unavailable(
        "No files given: this build has no dashboard (it needs Qt, which was not found when the "
        "program was built). Pass one or more CSV files.");
#endif
}

}  // namespace cli
