// Windows: reg.exe for the Explorer verb under HKCU, PowerShell for the known folders and for
// the shell links, each started without a console window and waited for.
#include <system_error>

#include <fmt/format.h>

#include "config/log.hpp"
#include "config/paths.hpp"
#include "integration/integration.hpp"
#include "integration/windows_commands.hpp"
#include "integration/windows_shell.hpp"
#include "platform/process.hpp"

namespace integration {

namespace fs = std::filesystem;

namespace {

platform::ProcessResult run(const Command& command, bool capture) {
    platform::ProcessOptions options;
    options.capture_output = capture;
    return platform::run_process(command.program, command.arguments, options);
}

// The failure of a finished run, or empty text when it succeeded.
std::string run_failure(const Command& command, const platform::ProcessResult& result) {
    if (!result.started) {
        return result.error;
    }
    if (result.exit_code != 0) {
        return fmt::format("{} endete mit Code {}", command.program, result.exit_code);
    }
    return "";
}

std::string trimmed(std::string text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.back())) {
        text.pop_back();
    }
    size_t start = 0;
    while (start < text.size() && blank(text[start])) {
        ++start;
    }
    return text.substr(start);
}

std::string lookup_folder(const std::string& folder, std::string& failure) {
    const Command command = folder_lookup_command(folder);
    const auto result = run(command, true);
    failure = run_failure(command, result);
    if (!failure.empty()) {
        config::log_error(fmt::format("Fehler beim Ermitteln des Pfades {}: {}", folder, failure));
        return "";
    }
    return trimmed(result.output);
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

std::string _get_path_via_ps(const std::string& folder) {
    std::string failure;
    return lookup_folder(folder, failure);
}

std::string _create_shortcut(const std::string& shortcut_path, const std::string& description) {
    const Command command = shortcut_command(shortcut_path, get_exe_path(), description);
    const std::string failure = run_failure(command, run(command, false));
    if (!failure.empty()) {
        config::log_error(
            fmt::format("Fehler beim Erstellen der Verknüpfung {}: {}", shortcut_path, failure));
    }
    return failure;
}

Outcome set_context_menu(bool enable, const std::string& label) {
    for (const Command& command : context_menu_commands(enable, get_exe_path(), label)) {
        const auto result = run(command, false);
        if (!result.started) {
            return {false, !enable, result.error};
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
