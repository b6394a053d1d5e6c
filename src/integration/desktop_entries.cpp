#include "integration/desktop_entries.hpp"

#include <fmt/format.h>

namespace integration {

namespace {

// Backslash is the key file's escape character; the other escapes (\s, \n, \t, \r) are never
// needed because control characters are refused and no value starts with a blank.
std::string key_file_value(std::string_view text) {
    std::string value;
    for (char c : text) {
        if (c == '\\') {
            value += '\\';
        }
        value += c;
    }
    return value;
}

std::string doubled_percent(std::string_view text) {
    std::string doubled;
    for (char c : text) {
        if (c == '%') {
            doubled += '%';
        }
        doubled += c;
    }
    return doubled;
}

// An Exec argument in double quotes with ", `, $ and \ escaped by a backslash.
std::string desktop_quoted(std::string_view argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// A label as a key file value: line breaks cannot appear in one.
std::string one_line(std::string_view text) {
    std::string line;
    for (char c : text) {
        line += (c == '\n' || c == '\r') ? ' ' : c;
    }
    return key_file_value(line);
}

// The path with its control characters spelled out, so that a log line stays one line.
std::string visible_controls(std::string_view path) {
    std::string shown;
    for (unsigned char c : path) {
        if (c == '\n') {
            shown += "\\n";
        } else if (c < 0x20 || c == 0x7f) {
            shown += fmt::format("\\x{:02x}", c);
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

}  // namespace

std::optional<std::string> unwritable_path_reason(std::string_view path) {
    for (unsigned char c : path) {
        if (c < 0x20 || c == 0x7f) {
            return fmt::format(
                "Der Pfad enthält ein Steuerzeichen (etwa einen Zeilenumbruch), das ein "
                "Desktop-Eintrag nicht aufnehmen kann: {}",
                visible_controls(path));
        }
    }
    return std::nullopt;
}

bool carries_marker(std::string_view content) {
    size_t start = 0;
    while (start <= content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string_view::npos) {
            end = content.size();
        }
        std::string_view line = trimmed(content.substr(start, end - start));
        if (line.starts_with("#")) {
            line = trimmed(line.substr(1));
        }
        if (line == GENERATED_MARKER) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::string desktop_exec_value(std::string_view program, std::string_view field_code) {
    // Not every launcher undoes %% inside the program word itself; env takes the path as an
    // ordinary argument, which all of them expand alike.
    std::string line = program.find('%') != std::string_view::npos ? "env " : "";
    line += doubled_percent(desktop_quoted(program));
    if (!field_code.empty()) {
        line += ' ';
        line += field_code;
    }
    return key_file_value(line);
}

std::string shell_quote(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    return quoted;
}

std::string application_entry(const EntryPaths& paths) {
    return fmt::format(
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Version=1.0\n"
        "Name=Orvanta\n"
        "Comment=Convert CSV files into Excel workbooks\n"
        "Comment[de]=CSV-Dateien in Excel-Arbeitsmappen umwandeln\n"
        "Exec={}\n"
        "Icon={}\n"
        "Terminal=false\n"
        "Categories=Office;Spreadsheet;\n"
        "StartupNotify=true\n"
        "StartupWMClass={}\n"
        "{}\n",
        desktop_exec_value(paths.executable, ""), key_file_value(paths.icon), WINDOW_CLASS,
        GENERATED_MARKER);
}

std::string dolphin_service_menu(const EntryPaths& paths, std::string_view label) {
    return fmt::format(
        "[Desktop Entry]\n"
        "Type=Service\n"
        "MimeType=text/csv;\n"
        "Actions=convertWithOrvanta;\n"
        "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
        "X-KDE-Priority=TopLevel\n"
        "{}\n"
        "\n"
        "[Desktop Action convertWithOrvanta]\n"
        "Name={}\n"
        "Icon={}\n"
        "Exec={}\n",
        GENERATED_MARKER, one_line(label), key_file_value(paths.icon),
        desktop_exec_value(paths.executable, "%f"));
}

std::string nemo_action(const EntryPaths& paths, std::string_view label) {
    return fmt::format(
        "[Nemo Action]\n"
        "Name={}\n"
        "Comment={}\n"
        "Exec={}\n"
        "Icon-Name={}\n"
        "Selection=notnone\n"
        "Extensions=csv;\n"
        "{}\n",
        doubled_percent(one_line(label)), doubled_percent(one_line(label)),
        key_file_value(doubled_percent(shell_quote(paths.executable)) + " %F"),
        key_file_value(paths.icon), GENERATED_MARKER);
}

std::string nautilus_script(std::string_view executable) {
    return fmt::format(
        "#!/bin/sh\n"
        "# {}\n"
        "# Nautilus passes the selected files, relative to the current folder when local;\n"
        "# each .csv file is converted by its own program run.\n"
        "program={}\n"
        "for file in \"$@\"; do\n"
        "    case \"$file\" in\n"
        "        /*) ;;\n"
        "        *) file=\"$PWD/$file\" ;;\n"
        "    esac\n"
        "    case \"$file\" in\n"
        "        *.[cC][sS][vV]) \"$program\" \"$file\" ;;\n"
        "    esac\n"
        "done\n",
        GENERATED_MARKER, shell_quote(executable));
}

std::string nautilus_script_name(std::string_view label) {
    std::string name;
    for (char c : label) {
        name += (c == '/' || c == '\n' || c == '\r') ? '-' : c;
    }
    return name.empty() || name == "." || name == ".." ? std::string("Orvanta") : name;
}

std::optional<std::string> desktop_dir_from_user_dirs(std::string_view content,
                                                      const std::string& home) {
    std::optional<std::string> found;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string_view::npos) {
            end = content.size();
        }
        std::string_view line = trimmed(content.substr(start, end - start));
        start = end + 1;
        constexpr std::string_view KEY = "XDG_DESKTOP_DIR=";
        if (!line.starts_with(KEY)) {
            continue;
        }
        std::string_view value = line.substr(KEY.size());
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') {
            continue;
        }
        value = value.substr(1, value.size() - 2);
        std::string unescaped;
        for (size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size()) {
                ++i;
            }
            unescaped += value[i];
        }
        // Only these two forms are defined; the last assignment wins, as in the shell.
        if (unescaped == "$HOME") {
            found = home;
        } else if (unescaped.starts_with("$HOME/")) {
            found = home + unescaped.substr(5);
        } else if (unescaped.starts_with("/")) {
            found = unescaped;
        }
    }
    return found;
}

}  // namespace integration
