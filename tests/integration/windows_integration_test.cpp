// The Windows integration run for real under Wine in the cross build: reg.exe writes the verb
// into the current user's registry, which reg query reads back; the shortcut switches work in
// folders the test points the user's known folders at (never the real desktop, which Wine links
// to the Linux home). Skipped on a real Windows, where they would change the user's own shell.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "config/test_support.hpp"
#include "integration/integration.hpp"
#include "integration/windows_commands.hpp"
#include "integration/windows_shell.hpp"
#include "platform/process.hpp"
#include "platform/windows_text.hpp"
#include "support/redirected_shell_folder.hpp"
#include "support/temp_folder.hpp"

namespace integration {
namespace {

platform::ProcessResult query(const std::string& key) {
    platform::ProcessOptions options;
    options.capture_output = true;
    return platform::run_process("reg", {"query", key, "/ve"}, options);
}

class WindowsIntegration : public ::testing::Test {
  protected:
    void SetUp() override {
        // Under Wine the registry is the test prefix's; on a real Windows it would be the user's.
        if (!std::getenv("WINEPREFIX")) {
            GTEST_SKIP() << "writes to the current user's registry: run under Wine only";
        }
        set_exe_path_for_testing(R"(C:\Program Files\O'Neil Tools\orvanta.exe)");
    }
    void TearDown() override {
        if (std::getenv("WINEPREFIX")) {
            set_context_menu(false);
        }
        set_exe_path_for_testing(std::nullopt);
    }
    test_support::IsolatedBase base_;
};

TEST_F(WindowsIntegration, VerbIsWrittenWithTheQuotedCommandAndRemovedWhole) {
    for (int round = 0; round < 2; ++round) {
        const Outcome on = set_context_menu(true);
        ASSERT_TRUE(on.succeeded) << on.error;
        EXPECT_TRUE(on.in_place);
    }
    const auto label = query(VERB_KEY);
    ASSERT_EQ(label.exit_code, 0);
    EXPECT_NE(label.output.find("Convert with Orvanta"), std::string::npos) << label.output;
    const auto command = query(std::string(VERB_KEY) + "\\command");
    ASSERT_EQ(command.exit_code, 0);
    EXPECT_NE(command.output.find(R"("C:\Program Files\O'Neil Tools\orvanta.exe" "%1")"),
              std::string::npos)
        << command.output;

    for (int round = 0; round < 2; ++round) {
        const Outcome off = set_context_menu(false);
        EXPECT_TRUE(off.succeeded) << off.error;
        EXPECT_FALSE(off.in_place);
    }
    EXPECT_NE(query(VERB_KEY).exit_code, 0);
}

// The folders come from the shell, not from a helper's output in some code page: a profile
// named with letters outside it still has its links found and removed.
TEST_F(WindowsIntegration, ShortcutsAreFoundInFoldersOfANonAsciiProfile) {
    test_support::TempFolder profile;
    const auto desktop = profile.path() / std::filesystem::path(L"J\u00FCrgen \u8868\\Desktop");
    const auto programs = profile.path() / std::filesystem::path(L"J\u00FCrgen \u8868\\Programme");
    std::filesystem::create_directories(desktop);
    std::filesystem::create_directories(programs);
    test_support::RedirectedShellFolder desktop_folder(L"Desktop", desktop);
    test_support::RedirectedShellFolder programs_folder(L"Programs", programs);
    // Never near a real desktop: stop here unless the redirection holds.
    ASSERT_EQ(_get_known_folder_path("Desktop"), platform::wide_to_utf8(desktop.wstring()));
    ASSERT_EQ(_get_known_folder_path("Programs"), platform::wide_to_utf8(programs.wstring()));

    struct Case {
        const char* what;
        Outcome (*switch_off)(bool);
        std::filesystem::path folder;
    };
    const Case cases[] = {{"desktop", set_desktop, desktop},
                          {"start menu", set_startmenu, programs}};
    for (const auto& c : cases) {
        std::ofstream(c.folder / "Orvanta.lnk") << "link";
        std::ofstream(c.folder / "Andere.lnk") << "link";

        const Outcome off = c.switch_off(false);

        EXPECT_TRUE(off.succeeded) << c.what << ": " << off.error;
        EXPECT_FALSE(off.in_place) << c.what;
        EXPECT_FALSE(std::filesystem::exists(c.folder / "Orvanta.lnk")) << c.what;
        EXPECT_TRUE(std::filesystem::exists(c.folder / "Andere.lnk")) << c.what;
    }
}

// Wine's PowerShell is a stub that does nothing and ends with code 0: a link that was not
// written is a failure all the same, logged and returned, not a switch shown as on.
TEST_F(WindowsIntegration, ALinkPowerShellDidNotWriteIsAFailure) {
    test_support::TempFolder profile;
    const auto desktop = profile.path() / std::filesystem::path(L"Desktop \u00D6");
    std::filesystem::create_directories(desktop);
    test_support::RedirectedShellFolder desktop_folder(L"Desktop", desktop);
    ASSERT_EQ(_get_known_folder_path("Desktop"), platform::wide_to_utf8(desktop.wstring()));

    const Outcome on = set_desktop(true);

    EXPECT_FALSE(on.succeeded);
    EXPECT_FALSE(on.in_place);
    EXPECT_EQ(on.error, "powershell endete ohne die Verknüpfung zu schreiben");
    const std::string link = platform::wide_to_utf8((desktop / "Orvanta.lnk").wstring());
    const auto log = base_.log_entries();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "ERROR - Fehler beim Erstellen der Verknüpfung " + link +
                              ": powershell endete ohne die Verknüpfung zu schreiben");
}

TEST_F(WindowsIntegration, FailureTextKeepsTheWindowsWording) {
    EXPECT_EQ(failure_text("x"), "Fehler bei Windows Integration: x");
}

}  // namespace
}  // namespace integration

#endif
