// The Windows integration's commands, checked as the command lines CreateProcess receives, so
// that every value reaches reg.exe and PowerShell unchanged.
#include <gtest/gtest.h>

#include "integration/windows_commands.hpp"
#include "platform/process.hpp"

namespace integration {
namespace {

std::string command_line(const Command& command) {
    return platform::windows_command_line(command.program, command.arguments);
}

TEST(ContextMenuCommands, SwitchingOnAddsLabelThenCommandWithQuotedPathAndPercentOne) {
    const auto commands = context_menu_commands(true, R"(C:\Program Files\Orvanta\orvanta.exe)",
                                                "Convert with Orvanta");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(command_line(commands[0]),
              R"(reg add HKCU\Software\Classes\SystemFileAssociations\.csv\shell\Orvanta /ve /d )"
              R"("Convert with Orvanta" /f)");
    EXPECT_EQ(commands[1].arguments.at(4), R"("C:\Program Files\Orvanta\orvanta.exe" "%1")");
    // The data's own quotes are escaped for the C runtime's parser, which reg.exe uses.
    EXPECT_EQ(command_line(commands[1]),
              R"(reg add HKCU\Software\Classes\SystemFileAssociations\.csv\shell\Orvanta\command )"
              R"(/ve /d "\"C:\Program Files\Orvanta\orvanta.exe\" \"%1\"" /f)");
}

TEST(ContextMenuCommands, SwitchingOffDeletesTheVerbKeyOnce) {
    const auto commands = context_menu_commands(false, "C:\\x.exe", "Convert with Orvanta");
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(command_line(commands[0]),
              R"(reg delete HKCU\Software\Classes\SystemFileAssociations\.csv\shell\Orvanta /f)");
}

TEST(PowershellLiteral, DoublesEveryKindOfSingleQuote) {
    struct Case {
        std::string value;
        std::string literal;
    };
    const Case cases[] = {
        {"", "''"},
        {R"(C:\Users\Ann\Desktop)", R"('C:\Users\Ann\Desktop')"},
        {"C:\\Users\\O'Neil", "'C:\\Users\\O''Neil'"},
        {"\u2018a\u2019b\u201Ac\u201Bd", "'\u2018\u2018a\u2019\u2019b\u201A\u201Ac\u201B\u201Bd'"},
        {"''", "''''''"},
        // A literal holds $ and ; as text: nothing inside single quotes is evaluated.
        {"$(Remove-Item x);", "'$(Remove-Item x);'"},
        {"Müller €", "'Müller €'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(powershell_literal(c.value), c.literal) << c.value;
    }
}

TEST(ShortcutCommand, SetsTargetAndDescriptionThenSaves) {
    const Command command = shortcut_command("C:\\Users\\O\u2019Neil\\Desktop\\Orvanta.lnk",
                                             "C:\\Apps\\Orvanta 2\\orvanta.exe", "Orvanta");
    EXPECT_EQ(command.program, "powershell");
    ASSERT_EQ(command.arguments.size(), 2u);
    EXPECT_EQ(command.arguments[0], "-command");
    EXPECT_EQ(
        command.arguments[1],
        "$s=(New-Object -COM WScript.Shell).CreateShortcut("
        "'C:\\Users\\O\u2019\u2019Neil\\Desktop\\Orvanta.lnk');"
        "$s.TargetPath='C:\\Apps\\Orvanta 2\\orvanta.exe';$s.Description='Orvanta';$s.Save()");
    // One argument on the command line, blanks and all.
    EXPECT_EQ(command_line(command), "powershell -command \"" + command.arguments[1] + "\"");
}

}  // namespace
}  // namespace integration
