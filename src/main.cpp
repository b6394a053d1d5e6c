#include <string>
#include <vector>

#include "app/startup.hpp"
#include "cli/args.hpp"
#include "cli/run.hpp"
#include "config/log.hpp"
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
        "No files given: the dashboard is not available in this build. "
        "Pass one or more CSV files.");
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

#ifdef _WIN32
#include <windows.h>

// The narrow argv of Windows is in the ANSI code page; the program works in UTF-8.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        int size = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string text(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
        if (size > 0) {
            WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, text.data(), size, nullptr, nullptr);
        }
        text.resize(text.size() - 1);
        arguments.push_back(std::move(text));
    }
    return run_program(arguments);
}
#else
int main(int argc, char** argv) {
    return run_program(std::vector<std::string>(argv, argv + argc));
}
#endif
