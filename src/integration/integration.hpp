// Shell integration for the current user: the file manager's "Convert with Orvanta" action for
// .csv files, a desktop launcher and an applications-menu entry, each switched on or off by one
// operation. Windows registers a verb under HKCU with reg.exe and writes shell links through
// PowerShell; Linux writes the file managers' own action files and freedesktop entries.
//
// The operations keep no state and never read what the shell holds: switching on writes again
// (pointing at the executable of the moment), switching off removes what is there. They return
// what happened, so the caller can show a failure and put its switch back to the real state.
// Main thread (they block until their child processes have ended); not reentrant.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace integration {

inline constexpr std::string_view DEFAULT_LABEL = "Convert with Orvanta";

// What a switch achieved.
struct Outcome {
    bool succeeded = true;
    // Whether the integration is in place afterwards, as far as the operation knows: the
    // position the caller's switch should show.
    bool in_place = false;
    // The failure's message when !succeeded (as the system worded it).
    std::string error;
};

// The absolute path of the running executable.
std::string get_exe_path();

Outcome set_context_menu(bool enable, const std::string& label = std::string(DEFAULT_LABEL));
Outcome set_desktop(bool enable);
Outcome set_startmenu(bool enable);

// The error box's text for a failure message of the operations above.
std::string failure_text(const std::string& message);

// Tests register a stand-in program instead of the test executable (nullopt: the real one).
void set_exe_path_for_testing(std::optional<std::string> path);

}  // namespace integration
