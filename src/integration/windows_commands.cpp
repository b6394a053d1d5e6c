/*
 * Builds the command lines for the Explorer verb and for shell links as plain data; nothing is
 * started here. The registry commands pass each value as an argument of its own, while the
 * shortcut is one line of script text, so every value in it first goes through powershell_literal.
 */
#include "integration/windows_commands.hpp"

#include <array>
#include <string_view>

namespace integration {

namespace {

// UTF-8 forms of the characters PowerShell treats as single quotes.
constexpr std::array<std::string_view, 5> SINGLE_QUOTES = {"'", "\u2018", "\u2019", "\u201A",
                                                           "\u201B"};

}  // namespace

std::string verb_command_value(const std::string& exe_path) {
    return "\"" + exe_path + "\" \"%1\"";
}

std::vector<Command> context_menu_commands(bool enable, const std::string& exe_path,
                                           const std::string& label) {
    const std::string key = VERB_KEY;
    // Deleting the key takes its command subkey along, so one run undoes both adds; /f keeps
    // reg.exe from waiting for an answer.
    if (!enable) {
        return {{"reg", {"delete", key, "/f"}}};
    }
    return {
        {"reg", {"add", key, "/ve", "/d", label, "/f"}},
        {"reg", {"add", key + "\\command", "/ve", "/d", verb_command_value(exe_path), "/f"}},
    };
}

std::string powershell_literal(const std::string& value) {
    std::string literal = "'";
    std::string_view rest = value;
    while (!rest.empty()) {
        bool quote = false;
        // Marks are compared as whole byte sequences: it's becomes 'it''s', and a three-byte
        // U+2019 comes out as six bytes.
        for (std::string_view mark : SINGLE_QUOTES) {
            if (rest.starts_with(mark)) {
                literal.append(mark).append(mark);
                rest.remove_prefix(mark.size());
                quote = true;
                break;
            }
        }
        if (!quote) {
            // Other characters pass byte by byte; in valid UTF-8 no mark can match inside one.
            literal += rest.front();
            rest.remove_prefix(1);
        }
    }
    literal += '\'';
    return literal;
}

Command shortcut_command(const std::string& link_path, const std::string& exe_path,
                         const std::string& description) {
    const std::string script = "$s=(New-Object -COM WScript.Shell).CreateShortcut(" +
                               powershell_literal(link_path) +
                               ");$s.TargetPath=" + powershell_literal(exe_path) +
                               ";$s.Description=" + powershell_literal(description) + ";$s.Save()";
    return {"powershell", {"-command", script}};
}

}  // namespace integration
