// Linux: the freedesktop way, for the current user only. The context action is one file per file
// manager (Dolphin service menu, Nautilus script, Nemo action); the menu entry and the desktop
// launcher are the same application entry in the applications folder and the desktop folder.
#include <cstdlib>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "config/log.hpp"
#include "config/paths.hpp"
#include "integration/desktop_entries.hpp"
#include "integration/integration.hpp"
#include "integration/owned_files.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"

namespace integration {

namespace fs = std::filesystem;

namespace {

constexpr auto PLAIN =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
// Launchers and scripts run only when executable; KDE also wants its service menus so.
constexpr auto EXECUTABLE =
    PLAIN | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
constexpr std::chrono::seconds TOOL_TIMEOUT{10};

struct PlannedFile {
    fs::path path;
    std::string content;
    fs::perms mode;
};

struct Lookup {
    fs::path folder;
    std::string error;  // empty when found
};

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void log_lookup_failure(std::string_view folder, const std::string& error) {
    config::log_error(fmt::format("Fehler beim Ermitteln des Pfades {}: {}", folder, error));
}

// $XDG_DATA_HOME when it is absolute (relative values are to be ignored), else ~/.local/share.
Lookup data_home() {
    const std::string configured = environment("XDG_DATA_HOME");
    if (!configured.empty() && configured.front() == '/') {
        return {config::path_from_utf8(configured), ""};
    }
    const std::string home = environment("HOME");
    if (home.empty()) {
        return {{}, "HOME ist nicht gesetzt"};
    }
    return {config::path_from_utf8(home) / ".local" / "share", ""};
}

std::string config_home(const std::string& home) {
    const std::string configured = environment("XDG_CONFIG_HOME");
    if (!configured.empty() && configured.front() == '/') {
        return configured;
    }
    return home + "/.config";
}

bool same_folder(const fs::path& a, const fs::path& b) {
    std::error_code error;
    if (fs::equivalent(a, b, error)) {
        return true;
    }
    return (a.lexically_normal() / "") == (b.lexically_normal() / "");
}

std::string read_text(const fs::path& path) {
    std::string content;
    if (std::FILE* file = platform::open_file(path, "rb")) {
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
            content.append(buffer, got);
        }
        std::fclose(file);
    }
    return content;
}

// Whether the shell reads text unquoted as itself.
bool shell_plain(std::string_view text) {
    return text.find_first_of(" \t'\"`$\\*?[]{}~#&;|<>()!") == std::string_view::npos;
}

// The folder `xdg-user-dir DESKTOP` names, or user-dirs.dirs read directly where the tool is
// missing or fails. The tool sources that file and echoes the answer unquoted, which goes wrong
// for a home or configuration folder holding blanks, quotes, `$` and the like: such places are
// read directly too.
// Both answer the home folder itself when no desktop folder is configured; a launcher there
// would litter the home folder, so that counts as not found.
Lookup desktop_folder() {
    const std::string home = environment("HOME");
    if (home.empty()) {
        return {{}, "HOME ist nicht gesetzt"};
    }
    std::optional<std::string> answer;
    if (shell_plain(home) && shell_plain(config_home(home))) {
        platform::ProcessOptions options;
        options.capture_output = true;
        options.timeout = TOOL_TIMEOUT;
        const auto tool = platform::run_process("xdg-user-dir", {"DESKTOP"}, options);
        if (tool.started && !tool.timed_out && tool.exit_code == 0) {
            answer = tool.output;
            while (!answer->empty() && (answer->back() == '\n' || answer->back() == '\r')) {
                answer->pop_back();
            }
        }
    }
    if (!answer) {
        const auto file = config::path_from_utf8(config_home(home)) / "user-dirs.dirs";
        answer = desktop_dir_from_user_dirs(read_text(file), home).value_or(home);
    }
    if (answer->empty()) {
        return {{}, "xdg-user-dir nennt keinen Desktop-Ordner"};
    }
    const fs::path folder = config::path_from_utf8(*answer);
    if (same_folder(folder, config::path_from_utf8(home))) {
        return {{},
                fmt::format("kein Desktop-Ordner eingerichtet (xdg-user-dir nennt den "
                            "Benutzerordner {})",
                            home)};
    }
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        return {{}, fmt::format("der Desktop-Ordner {} existiert nicht", *answer)};
    }
    return {folder, ""};
}

EntryPaths entry_paths() {
    return {get_exe_path(), config::get_resource_path("icon_pro.png")};
}

// Puts the program's files of one switch back out of the way after a failure, so that no half
// registration stays behind. True when none is left.
bool remove_ours(const std::vector<PlannedFile>& files) {
    bool all_gone = true;
    for (const auto& file : files) {
        if (presence_of(file.path) == Presence::Ours) {
            if (auto error = remove_owned_file(file.path)) {
                config::log_error(fmt::format("Desktop-Integration nicht entfernt: {}", *error));
                all_gone = false;
            } else {
                config::log_info(fmt::format("Desktop-Integration entfernt: {}",
                                             config::path_to_utf8(file.path)));
            }
        }
    }
    return all_gone;
}

void warn_foreign(const fs::path& path) {
    config::log_warning(fmt::format("Datei nicht von Orvanta angelegt, bleibt unverändert: {}",
                                    config::path_to_utf8(path)));
}

Outcome switch_on(const std::vector<PlannedFile>& files,
                  const std::function<void(const fs::path&)>& after_write = {}) {
    for (const auto& file : files) {
        if (presence_of(file.path) == Presence::Foreign) {
            warn_foreign(file.path);
            const bool gone = remove_ours(files);
            return {false, !gone,
                    fmt::format("{} gibt es schon, nicht von Orvanta angelegt; die Datei bleibt "
                                "unverändert",
                                config::path_to_utf8(file.path))};
        }
    }
    for (const auto& file : files) {
        std::error_code error;
        fs::create_directories(file.path.parent_path(), error);
        std::optional<std::string> failure;
        if (error) {
            failure = fmt::format("{}: {}", config::path_to_utf8(file.path.parent_path()),
                                  error.message());
        } else {
            failure = write_owned_file(file.path, file.content, file.mode);
        }
        if (failure) {
            config::log_error(fmt::format("Fehler beim Erstellen der Verknüpfung {}: {}",
                                          config::path_to_utf8(file.path), *failure));
            const bool gone = remove_ours(files);
            return {false, !gone, *failure};
        }
        config::log_info(
            fmt::format("Desktop-Integration geschrieben: {}", config::path_to_utf8(file.path)));
        if (after_write) {
            after_write(file.path);
        }
    }
    return {true, true, ""};
}

Outcome switch_off(const std::vector<fs::path>& paths) {
    Outcome outcome{true, false, ""};
    for (const auto& path : paths) {
        switch (presence_of(path)) {
            case Presence::Absent:
                break;
            case Presence::Foreign:
                warn_foreign(path);
                break;
            case Presence::Ours:
                if (auto error = remove_owned_file(path)) {
                    config::log_error(
                        fmt::format("Desktop-Integration nicht entfernt: {}", *error));
                    if (outcome.succeeded) {
                        outcome = {false, true, *error};
                    }
                } else {
                    config::log_info(fmt::format("Desktop-Integration entfernt: {}",
                                                 config::path_to_utf8(path)));
                }
                break;
        }
    }
    return outcome;
}

Outcome apply(bool enable, const std::vector<PlannedFile>& files,
              const std::function<void(const fs::path&)>& after_write = {}) {
    if (!enable) {
        std::vector<fs::path> paths;
        for (const auto& file : files) {
            paths.push_back(file.path);
        }
        return switch_off(paths);
    }
    const EntryPaths paths = entry_paths();
    for (const std::string& path : {paths.executable, paths.icon}) {
        if (auto reason = unwritable_path_reason(path)) {
            config::log_error(fmt::format("Desktop-Integration nicht eingerichtet: {}", *reason));
            return {false, false, *reason};
        }
    }
    return switch_on(files, after_write);
}

Outcome lookup_failed(bool enable, std::string_view folder, const std::string& error) {
    if (!enable) {
        // Without its folder nothing of ours can be there: it is off, with nothing to remove.
        return {true, false, ""};
    }
    log_lookup_failure(folder, error);
    // Nothing was changed, so whatever was there before is still there.
    return {false, false, error};
}

// GNOME's desktop icons start a launcher only when it is executable and marked trusted; other
// desktops ignore the mark. Best effort: without gio or its metadata store the launcher still
// works after the user confirms it once.
void mark_trusted(const fs::path& launcher) {
    platform::ProcessOptions options;
    options.timeout = TOOL_TIMEOUT;
    platform::run_process(
        "gio", {"set", "-t", "string", config::path_to_utf8(launcher), "metadata::trusted", "true"},
        options);
}

}  // namespace

Outcome set_context_menu(bool enable, const std::string& label) {
    const Lookup share = data_home();
    if (!share.error.empty()) {
        return lookup_failed(enable, "XDG_DATA_HOME", share.error);
    }
    const EntryPaths paths = enable ? entry_paths() : EntryPaths{};
    return apply(enable, {
                             {share.folder / "kio" / "servicemenus" / "orvanta-convert.desktop",
                              dolphin_service_menu(paths, label), EXECUTABLE},
                             {share.folder / "nautilus" / "scripts" /
                                  config::path_from_utf8(nautilus_script_name(label)),
                              nautilus_script(paths.executable), EXECUTABLE},
                             {share.folder / "nemo" / "actions" / "orvanta-convert.nemo_action",
                              nemo_action(paths, label), PLAIN},
                         });
}

Outcome set_desktop(bool enable) {
    const Lookup desktop = desktop_folder();
    if (!desktop.error.empty()) {
        return lookup_failed(enable, "Desktop", desktop.error);
    }
    const EntryPaths paths = enable ? entry_paths() : EntryPaths{};
    return apply(enable,
                 {{desktop.folder / APPLICATION_ENTRY_NAME, application_entry(paths), EXECUTABLE}},
                 mark_trusted);
}

Outcome set_startmenu(bool enable) {
    const Lookup share = data_home();
    if (!share.error.empty()) {
        return lookup_failed(enable, "Programs", share.error);
    }
    const EntryPaths paths = enable ? entry_paths() : EntryPaths{};
    return apply(enable, {{share.folder / "applications" / APPLICATION_ENTRY_NAME,
                           application_entry(paths), PLAIN}});
}

std::string failure_text(const std::string& message) {
    return "Fehler bei der Desktop-Integration: " + message;
}

}  // namespace integration
