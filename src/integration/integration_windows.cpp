// Windows: reg.exe for the Explorer verb under HKCU and PowerShell for the shell links, each
// started without a console window and waited for a bounded time; the shell's known-folder API
// for the desktop and Start-menu folders.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <chrono>
#include <system_error>

#include <fmt/format.h>

#include "config/log.hpp"
#include "config/paths.hpp"
#include "integration/integration.hpp"
#include "integration/windows_commands.hpp"
#include "integration/windows_shell.hpp"
#include "platform/process.hpp"
#include "platform/windows_text.hpp"

namespace integration {

namespace fs = std::filesystem;

namespace {

// The window waits for the helpers; one that hangs (a PowerShell stuck on a policy prompt or a
// slow profile) is ended after this long, so the window answers again. PowerShell's own start
// can take several seconds on a busy machine, reg.exe never does.
constexpr std::chrono::seconds REG_TIME_LIMIT{15};
constexpr std::chrono::seconds POWERSHELL_TIME_LIMIT{45};

platform::ProcessResult run(const Command& command) {
    platform::ProcessOptions options;
    options.timeout = command.program == "reg" ? REG_TIME_LIMIT : POWERSHELL_TIME_LIMIT;
    return platform::run_process(command.program, command.arguments, options);
}

// The failure of a finished run, or empty text when it succeeded.
std::string run_failure(const Command& command, const platform::ProcessResult& result) {
    if (!result.started) {
        return result.error;
    }
    if (result.timed_out) {
        const auto limit = command.program == "reg" ? REG_TIME_LIMIT : POWERSHELL_TIME_LIMIT;
        return fmt::format("{} antwortete nicht binnen {} Sekunden und wurde beendet",
                           command.program, limit.count());
    }
    if (result.exit_code != 0) {
        return fmt::format("{} endete mit Code {}", command.program, result.exit_code);
    }
    return "";
}

// The folder's path as the file system names it, in UTF-16 from the shell itself: no helper
// program, no code page between it and us (a profile "C:\\Users\\Jürgen" stays whole).
std::string lookup_folder(const std::string& folder, std::string& failure) {
    const KNOWNFOLDERID* id = folder == "Desktop"    ? &FOLDERID_Desktop
                              : folder == "Programs" ? &FOLDERID_Programs
                                                     : nullptr;
    if (id == nullptr) {
        failure = "unbekannter Ordnername";
    } else {
        PWSTR path = nullptr;
        const HRESULT result = SHGetKnownFolderPath(*id, 0, nullptr, &path);
        std::string found =
            SUCCEEDED(result) && path != nullptr ? platform::wide_to_utf8(path) : "";
        CoTaskMemFree(path);
        if (!found.empty()) {
            failure.clear();
            return found;
        }
        failure = platform::last_error_message(static_cast<DWORD>(result));
    }
    config::log_error(fmt::format("Fehler beim Ermitteln des Pfades {}: {}", folder, failure));
    return "";
}

Outcome set_shortcut(bool enable, const std::string& folder_name) {
    std::string failure;
    const std::string folder = lookup_folder(folder_name, failure);
    if (folder.empty() && !enable) {
        // Without its folder no shortcut of ours can be there: it is off, with nothing to remove.
        return {true, false, ""};
    }
    if (folder.empty()) {
        // Nothing was changed: the switch's previous state still holds.
        return {false, false,
                failure.empty() ? fmt::format("kein Pfad für {}", folder_name) : failure};
    }
    const fs::path link = config::path_from_utf8(folder) / "Orvanta.lnk";
    const std::string link_text = config::path_to_utf8(link);
    if (enable) {
        failure = _create_shortcut(link_text, "Orvanta");
        return {failure.empty(), failure.empty(), failure};
    }
    std::error_code error;
    if (fs::exists(link, error)) {
        fs::remove(link, error);
        if (error) {
            return {false, true, fmt::format("{}: {}", link_text, error.message())};
        }
    }
    return {true, false, ""};
}

}  // namespace

std::string _get_known_folder_path(const std::string& folder) {
    std::string failure;
    return lookup_folder(folder, failure);
}

std::string _create_shortcut(const std::string& shortcut_path, const std::string& description) {
    const Command command = shortcut_command(shortcut_path, get_exe_path(), description);
    std::string failure = run_failure(command, run(command));
    std::error_code error;
    if (failure.empty() && !fs::exists(config::path_from_utf8(shortcut_path), error)) {
        // A PowerShell that cannot run scripts or COM objects may still end with code 0.
        failure = "powershell endete ohne die Verknüpfung zu schreiben";
    }
    if (!failure.empty()) {
        config::log_error(
            fmt::format("Fehler beim Erstellen der Verknüpfung {}: {}", shortcut_path, failure));
    }
    return failure;
}

Outcome set_context_menu(bool enable, const std::string& label) {
    for (const Command& command : context_menu_commands(enable, get_exe_path(), label)) {
        const auto result = run(command);
        if (!result.started || result.timed_out) {
            return {false, !enable, run_failure(command, result)};
        }
        // Deleting a key that is not there fails too, and means it is off as wanted.
        if (enable && result.exit_code != 0) {
            return {false, false, run_failure(command, result)};
        }
    }
    return {true, enable, ""};
}

Outcome set_desktop(bool enable) {
    return set_shortcut(enable, "Desktop");
}

Outcome set_startmenu(bool enable) {
    return set_shortcut(enable, "Programs");
}

std::string failure_text(const std::string& message) {
    return "Fehler bei Windows Integration: " + message;
}

}  // namespace integration
