// The console twin's start without input paths. On Windows the program comes as two files:
// orvanta.exe, the windowed program that Explorer, shortcuts and the registry verb start, and
// orvanta.com beside it, the same program for consoles (which find it first), printing to its
// console and waited for by the prompt. Asked for the window, the twin starts orvanta.exe and
// returns, so the prompt is free again as after any windowed program. Main thread only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/dashboard_loader.hpp"

namespace app {

// The windowed program beside a console twin: same folder and name, extension ".exe".
std::filesystem::path windowed_program_beside(const std::filesystem::path& console_program);

// Starts the windowed program beside the running executable with the same arguments (without
// the program's name), without waiting for it; exit status 0 once it runs. When it is missing
// or cannot be started, `report_unavailable` says why and its status is returned.
int open_window_through_windowed_program(const std::vector<std::string>& arguments,
                                         ReportDashboardUnavailable report_unavailable);

}  // namespace app
