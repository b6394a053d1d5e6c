// The Windows integration's verb run for real (under Wine in the cross build): reg.exe writes it
// into the current user's registry, which reg query reads back. The shortcut switches are not run
// here: on a real Windows they would write onto the user's desktop.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <cstdlib>

#include "config/test_support.hpp"
#include "integration/integration.hpp"
#include "integration/windows_commands.hpp"
#include "platform/process.hpp"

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

TEST_F(WindowsIntegration, FailureTextKeepsTheWindowsWording) {
    EXPECT_EQ(failure_text("x"), "Fehler bei Windows Integration: x");
}

}  // namespace
}  // namespace integration

#endif
