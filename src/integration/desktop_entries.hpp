// The texts of the files the Linux integration writes: a freedesktop application entry (menu
// entry and desktop launcher), a Dolphin service menu, a Nemo action and a Nautilus script, with
// the quoting each reader applies to the program's path. Pure functions; thread-safe.
//
// Paths are UTF-8. A path holding a control character (a line break above all) cannot be written
// into these files faithfully; unwritable_path_reason() says so before anything is written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace integration {

// The key every generated file carries; a file without it is the user's and is never touched.
inline constexpr std::string_view GENERATED_MARKER = "X-Orvanta-Generated=true";

// The application entry's name without ".desktop": the window announces it as its desktop file
// name (the Wayland app id), so the running window matches the entry.
inline constexpr std::string_view APPLICATION_ID = "orvanta";
inline constexpr std::string_view APPLICATION_ENTRY_NAME = "orvanta.desktop";
// The window's class (the toolkit's application name), which the entry's StartupWMClass names.
inline constexpr std::string_view WINDOW_CLASS = "Orvanta";

struct EntryPaths {
    std::string executable;
    std::string icon;  // absolute path of icon_pro.png
};

// Why `path` cannot go into a desktop entry or script, or nothing when it can.
std::optional<std::string> unwritable_path_reason(std::string_view path);

// Whether a file's text carries GENERATED_MARKER on a line of its own (a script's comment line
// counts).
bool carries_marker(std::string_view content);

// The value of an Exec key (as it stands in the file) that starts `program` followed by
// `field_code` ("%f", or empty for none): the program quoted by the desktop entry rules, `%`
// doubled and, when the path holds one, started through env, then every backslash doubled for
// the key file.
std::string desktop_exec_value(std::string_view program, std::string_view field_code);

// A POSIX shell word that stands for `text` exactly: single quotes, ' written '\''.
std::string shell_quote(std::string_view text);

// The application entry for the menu and the desktop. No MimeType: that would make Orvanta the
// default program for CSV files.
std::string application_entry(const EntryPaths& paths);

// Dolphin (KDE): ~/.local/share/kio/servicemenus/orvanta-convert.desktop
std::string dolphin_service_menu(const EntryPaths& paths, std::string_view label);

// Nemo (Cinnamon): ~/.local/share/nemo/actions/orvanta-convert.nemo_action. Nemo expands its
// tokens (%% to %) and splits the line as a shell would.
std::string nemo_action(const EntryPaths& paths, std::string_view label);

// Nautilus (GNOME Files): ~/.local/share/nautilus/scripts/<label>, executable. Nautilus offers
// scripts for every file, so the script hands on the .csv files only, one program run each.
std::string nautilus_script(std::string_view executable);

// The file name the Nautilus menu shows for `label` ('/' cannot be part of a name).
std::string nautilus_script_name(std::string_view label);

// The desktop folder named in the text of user-dirs.dirs (XDG_DESKTOP_DIR, "$HOME/..." or an
// absolute path), or nothing when the text names none.
std::optional<std::string> desktop_dir_from_user_dirs(std::string_view content,
                                                      const std::string& home);

}  // namespace integration
