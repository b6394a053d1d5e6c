// The texts of the Linux integration's files: the quoting each reader undoes, and the parts
// every entry must (and must not) hold.
#include <gtest/gtest.h>

#include "integration/desktop_entries.hpp"

namespace integration {
namespace {

// Pins the exact text produced for desktop entries, file manager actions and scripts, without
// touching any file. Most checks concern quoting: each reader undoes its own layers, so the
// expected strings show every layer applied in the right order. The rest cover the marker line
// that identifies generated files, the refusal of paths with control characters, and finding the
// desktop folder in the text of user-dirs.dirs.
TEST(DesktopExecValue, QuotesByTheDesktopEntryRules) {
    struct Case {
        std::string program;
        std::string field;
        std::string value;
    };
    // In the $HOME row the quoting turns $ into \$ and the key file layer doubles that backslash,
    // giving \\$. In the last row the % of the path is doubled so that it is not read as a field
    // code, and the program is started through env.
    const Case cases[] = {
        {"/opt/orvanta/orvanta", "", R"("/opt/orvanta/orvanta")"},
        {"/home/a b/orvanta", "%f", R"("/home/a b/orvanta" %f)"},
        {R"(/x/"q"/o)", "", R"("/x/\\"q\\"/o")"},
        {"/x/$HOME/`id`/o", "", R"("/x/\\$HOME/\\`id\\`/o")"},
        // A backslash is escaped for the quoting, then both are doubled for the key file.
        {R"(/x/a\b/o)", "", R"("/x/a\\\\b/o")"},
        {"/x/it's=1/ü/o", "", R"("/x/it's=1/ü/o")"},
        {"/x/50%/o", "%f", R"(env "/x/50%%/o" %f)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(desktop_exec_value(c.program, c.field), c.value) << c.program;
    }
}

TEST(ShellQuote, SingleQuotesWithApostrophesSpelledOut) {
    EXPECT_EQ(shell_quote("/a b/o"), "'/a b/o'");
    // An apostrophe cannot stand inside single quotes, so the quotes are closed, an escaped
    // apostrophe is added and they are opened again: it's becomes 'it'\''s'.
    EXPECT_EQ(shell_quote("/it's/o"), R"('/it'\''s/o')");
    EXPECT_EQ(shell_quote(R"(/$x/`y`/"z"\)"), R"('/$x/`y`/"z"\')");
}

TEST(UnwritablePath, ControlCharactersAreRefusedAndShownVisibly) {
    EXPECT_FALSE(unwritable_path_reason("/home/Zoë Ä/it's \"x\" $y/orvanta"));
    const auto reason = unwritable_path_reason("/home/a\nb/orvanta");
    ASSERT_TRUE(reason);
    // The line break is spelled as a backslash and an n, which keeps the message on one line; the
    // next check makes sure no real break is left.
    EXPECT_NE(reason->find("/home/a\\nb/orvanta"), std::string::npos) << *reason;
    EXPECT_EQ(reason->find('\n'), std::string::npos);
    EXPECT_TRUE(unwritable_path_reason("/a\tb"));
}

TEST(ApplicationEntry, NamesNoMimeTypeAndMatchesTheWindow) {
    const std::string entry = application_entry({"/opt/o r/orvanta", "/opt/o r/icon_pro.png"});
    EXPECT_TRUE(entry.starts_with("[Desktop Entry]\nType=Application\n"));
    EXPECT_NE(entry.find("\nExec=\"/opt/o r/orvanta\"\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=/opt/o r/icon_pro.png\n"), std::string::npos);
    EXPECT_NE(entry.find("\nStartupWMClass=Orvanta\n"), std::string::npos);
    EXPECT_EQ(entry.find("MimeType"), std::string::npos);
    EXPECT_TRUE(carries_marker(entry));
}

TEST(ContextActions, ShowForCsvAndRunTheProgramOnTheFile) {
    const EntryPaths paths{"/opt/it's/orvanta", "/opt/it's/icon_pro.png"};
    const std::string dolphin = dolphin_service_menu(paths, "Convert with Orvanta");
    EXPECT_NE(dolphin.find("\nMimeType=text/csv;\n"), std::string::npos);
    EXPECT_NE(dolphin.find("\nName=Convert with Orvanta\n"), std::string::npos);
    EXPECT_NE(dolphin.find("\nExec=\"/opt/it's/orvanta\" %f\n"), std::string::npos);
    EXPECT_TRUE(carries_marker(dolphin));

    // Nemo turns %% into %, reads the key file's \\ as \ and splits the line like a shell.
    const std::string nemo =
        nemo_action({"/opt/50%/it's\\/orvanta", "/i.png"}, "Convert with Orvanta");
    EXPECT_NE(nemo.find("\nExtensions=csv;\n"), std::string::npos);
    // The layers in order: the shell quoting makes it'\''s of it's, % becomes %%, and each
    // backslash is doubled for the key file. So '\'' appears as '\\'' and the path's own backslash
    // as two.
    EXPECT_NE(nemo.find(R"(Exec='/opt/50%%/it'\\''s\\/orvanta' %F)"), std::string::npos) << nemo;
    EXPECT_TRUE(carries_marker(nemo));

    const std::string script = nautilus_script("/opt/it's/orvanta");
    EXPECT_TRUE(script.starts_with("#!/bin/sh\n"));
    EXPECT_NE(script.find("program='/opt/it'\\''s/orvanta'\n"), std::string::npos);
    EXPECT_TRUE(carries_marker(script));
}

TEST(CarriesMarker, OnlyAsALineOfItsOwn) {
    EXPECT_TRUE(carries_marker("[Desktop Entry]\nX-Orvanta-Generated=true\n"));
    EXPECT_TRUE(carries_marker("#!/bin/sh\n# X-Orvanta-Generated=true\n"));
    EXPECT_FALSE(carries_marker("[Desktop Entry]\nName=Orvanta\nExec=orvanta\n"));
    // The marker text inside another value does not count, so a user's file that merely mentions
    // it is not taken for a generated one.
    EXPECT_FALSE(carries_marker("Comment=not X-Orvanta-Generated=true here\n"));
    EXPECT_FALSE(carries_marker(""));
}

TEST(NautilusScriptName, IsTheLabelWithoutSlashes) {
    EXPECT_EQ(nautilus_script_name("Convert with Orvanta"), "Convert with Orvanta");
    EXPECT_EQ(nautilus_script_name("CSV/Excel"), "CSV-Excel");
    // A name of two dots would mean the parent folder, so the program's name is used instead.
    EXPECT_EQ(nautilus_script_name(".."), "Orvanta");
}

TEST(DesktopDirFromUserDirs, ReadsBothFormsAndTheShellEscapes) {
    const std::string home = "/home/zoë";
    struct Case {
        std::string content;
        std::optional<std::string> folder;
    };
    // In the second row \" gives a plain quote and \$1 gives $1 without expansion. A relative
    // folder is rejected, and a file without the desktop key yields nothing.
    const Case cases[] = {
        {"# "
         "comment\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n",
         "/home/zoë/Schreibtisch"},
        {"XDG_DESKTOP_DIR=\"/data/My \\\"Desk\\\" \\$1\"\n", "/data/My \"Desk\" $1"},
        {"XDG_DESKTOP_DIR=\"$HOME\"\n", "/home/zoë"},
        {"XDG_DESKTOP_DIR=\"relative/desk\"\n", std::nullopt},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(desktop_dir_from_user_dirs(c.content, home), c.folder) << c.content;
    }
}

}  // namespace
}  // namespace integration
