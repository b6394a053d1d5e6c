/*
 * Hands a start without input paths over to the program file beside the running one and returns
 * without waiting, or reports why that failed.
 */
#include "app/windowed_program.hpp"

#include <system_error>

#include "app/startup.hpp"
#include "config/paths.hpp"
#include "platform/process.hpp"
#include "platform/process_identity.hpp"

namespace app {

std::filesystem::path windowed_program_beside(const std::filesystem::path& console_program) {
    std::filesystem::path windowed = console_program;
    // Only the extension of the copy changes: orvanta.com becomes orvanta.exe in the same folder.
    windowed.replace_extension(".exe");
    return windowed;
}

int open_window_through_windowed_program(const std::vector<std::string>& arguments,
                                         ReportDashboardUnavailable report_unavailable) {
    const std::filesystem::path windowed = windowed_program_beside(platform::executable_path());
    const std::string windowed_text = config::path_to_utf8(windowed);
    std::error_code error;
    // With the error code a failed lookup does not throw; it counts as a missing file.
    if (!std::filesystem::is_regular_file(windowed, error)) {
        return report_unavailable("No files given: the window is opened by " + windowed_text +
                                  ", which is not there. Pass one or more CSV files.");
    }
    platform::ProcessOptions detached;
    detached.wait = false;
    // Skips the program's name, so {"orvanta", "a"} passes on {"a"}. An empty list has no first
    // element to step over.
    const std::vector<std::string> passed_on(
        arguments.empty() ? arguments.begin() : arguments.begin() + 1, arguments.end());
    const platform::ProcessResult started =
        platform::run_process(windowed_text, passed_on, detached);
    if (!started.started) {
        return report_unavailable("No files given: the window could not be opened (" +
                                  started.error + "). Pass one or more CSV files.");
    }
    // Says only that the program was started; its own exit status is never seen here.
    return EXIT_ALL_SUCCEEDED;
}

}  // namespace app
