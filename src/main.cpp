#include <string>
#include <vector>

#include "app/startup.hpp"
#include "cli/args.hpp"
#include "cli/run.hpp"
#include "config/log.hpp"
#include "platform/command_line.hpp"
#include "platform/console.hpp"
#ifdef ORVANTA_WITH_GUI
#include "gui/run_dashboard.hpp"
#endif

namespace {

#ifdef ORVANTA_WITH_GUI
int start_dashboard(const std::vector<std::string>& arguments) {
    // Qt keeps argc and argv for the application's lifetime.
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    texts = arguments;
    pointers.clear();
    for (auto& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    static int argc = 0;
    argc = static_cast<int>(texts.size());
    return gui::run_dashboard(argc, pointers.data());
}
#else
int start_dashboard(const std::vector<std::string>&) {
    return cli::report_dashboard_unavailable(
        "No files given: this build has no dashboard (it needs Qt, which was not found when the "
        "program was built). Pass one or more CSV files.");
}
#endif

// Paths run the command line; none open the dashboard.
int run_program(const std::vector<std::string>& arguments) {
    const cli::ParsedArgs args = cli::_parse_args(arguments);
    if (const auto answered = cli::answer_info_request(args)) {
        return *answered;
    }
    app::start_up();
    if (!args.paths.empty()) {
        return cli::run_modes(args);
    }
    config::log_info("Starte Dashboard...");
    return start_dashboard(arguments);
}

}  // namespace

int main(int argc, char** argv) {
    platform::prepare_console();
    return run_program(platform::utf8_arguments(argc, argv));
}
