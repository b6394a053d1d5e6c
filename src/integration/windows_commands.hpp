// The programs and argument vectors the Windows integration starts: reg.exe for the Explorer
// verb, PowerShell for writing shell links. Pure functions, built and
// tested on every system; only the Windows implementation runs them.
#pragma once

#include <string>
#include <vector>

namespace integration {

struct Command {
    std::string program;
    std::vector<std::string> arguments;
    bool operator==(const Command&) const = default;
};

inline constexpr const char* VERB_KEY =
    "HKCU\\Software\\Classes\\SystemFileAssociations\\.csv\\shell\\Orvanta";

// What Explorer runs for the verb: the executable in double quotes, a blank, "%1" in quotes.
std::string verb_command_value(const std::string& exe_path);

// Switching on: two reg.exe runs (label, then command); switching off: one delete of the key.
std::vector<Command> context_menu_commands(bool enable, const std::string& exe_path,
                                           const std::string& label);

// A single-quoted PowerShell literal of value. PowerShell takes U+0027 and the typographic
// single quotes U+2018, U+2019, U+201A and U+201B alike as quote characters; each is doubled, so
// no value can end its literal.
std::string powershell_literal(const std::string& value);

// PowerShell writing (or rewriting) the link at link_path: target and description only.
Command shortcut_command(const std::string& link_path, const std::string& exe_path,
                         const std::string& description);

}  // namespace integration
