#include "platform/process.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "platform/command_line.hpp"
#include "platform/process_identity.hpp"
#endif

namespace {

using platform::ProcessOptions;
using platform::run_process;

ProcessOptions capturing() {
    ProcessOptions options;
    options.capture_output = true;
    return options;
}

// The children the tests start: Linux's printf, sh, sleep and cat. Windows has none of them, so
// there the test executable itself plays them when started as "test_platform --child ROLE ...",
// before GoogleTest sees its command line.
#ifdef _WIN32
[[maybe_unused]] const bool child_role_played = [] {
    const auto arguments = platform::utf8_arguments(0, nullptr);
    if (arguments.size() < 3 || arguments[1] != "--child") {
        return false;
    }
    const std::string& role = arguments[2];
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
    if (role == "echo") {
        for (std::size_t i = 3; i < arguments.size(); ++i) {
            std::fwrite(arguments[i].c_str(), 1, arguments[i].size() + 1, stdout);
        }
    } else if (role == "exit") {
        std::fflush(stdout);
        std::_Exit(std::atoi(arguments.at(3).c_str()));
    } else if (role == "sleep") {
        Sleep(30000);
    } else if (role == "cat") {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) {
            std::fwrite(buffer, 1, n, stdout);
        }
    }
    std::fflush(stdout);
    std::_Exit(0);
}();

platform::ProcessResult run_child(const std::string& role, std::vector<std::string> arguments,
                                  const ProcessOptions& options) {
    arguments.insert(arguments.begin(), {"--child", role});
    return run_process(platform::executable_path().string(), arguments, options);
}
#else
platform::ProcessResult run_child(const std::string& role, std::vector<std::string> arguments,
                                  const ProcessOptions& options) {
    if (role == "echo") {
        arguments.insert(arguments.begin(), "%s\\0");
        return run_process("printf", arguments, options);
    }
    if (role == "exit") {
        arguments.insert(arguments.begin(), {"-c", "exit \"$1\"", "sh"});
        return run_process("sh", arguments, options);
    }
    if (role == "sleep") {
        return run_process("sleep", {"30"}, options);
    }
    return run_process("cat", arguments, options);
}
#endif

// printf "%s\0" prints each argument followed by a NUL, so the child's view of its argv can be
// compared exactly, newlines included.
std::vector<std::string> split_at_nul(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1) {
        parts.push_back(text.substr(start, end - start));
    }
    return parts;
}

TEST(RunProcess, ArgumentsReachTheChildUnchanged) {
    const std::vector<std::string> arguments = {
        "two words",      "\"quoted\" 'single'",
        "$(touch pwned)", "`id`",
        "a;b && c | d",   "line one\nline two",
        "*.csv",          "",
        "back\\slash\\",  "-n",
        "Grüße – ✓",
    };
    auto result = run_child("echo", arguments, capturing());
    ASSERT_TRUE(result.started) << result.error;
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(split_at_nul(result.output), arguments);
}

TEST(RunProcess, ReportsExitCodes) {
    for (int code : {0, 1, 3, 42}) {
        auto result = run_child("exit", {std::to_string(code)}, ProcessOptions{});
        ASSERT_TRUE(result.started);
        EXPECT_EQ(result.exit_code, code);
    }
}

TEST(RunProcess, MissingProgramIsAValueNotACrash) {
    auto result = run_process("orvanta-no-such-program-xyz", {"x"}, capturing());
    EXPECT_FALSE(result.started);
    EXPECT_TRUE(result.program_missing);
    EXPECT_NE(result.error.find("orvanta-no-such-program-xyz"), std::string::npos);

    ProcessOptions detached;
    detached.wait = false;
    EXPECT_FALSE(run_process("orvanta-no-such-program-xyz", {}, detached).started);
}

TEST(RunProcess, TimeoutKillsAHangingProgram) {
    ProcessOptions bounded = capturing();
    bounded.timeout = std::chrono::milliseconds(200);
    auto result = run_child("sleep", {}, bounded);
    ASSERT_TRUE(result.started);
    EXPECT_TRUE(result.timed_out);
}

TEST(RunProcess, ChildDoesNotReadOurInput) {
    // A child that reads stdin must see end of input at once instead of waiting on the terminal.
    auto result = run_child("cat", {}, capturing());
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output, "");
}

struct QuotingCase {
    std::vector<std::string> arguments;
    std::string expected;
};

TEST(WindowsCommandLine, QuotesByTheStandardRules) {
    const QuotingCase cases[] = {
        {{"/select,", "C:\\data\\Report.xlsx"}, "explorer /select, C:\\data\\Report.xlsx"},
        {{"/select,", "C:\\my data\\a.xlsx"}, "explorer /select, \"C:\\my data\\a.xlsx\""},
        {{""}, "explorer \"\""},
        {{"say \"hi\""}, "explorer \"say \\\"hi\\\"\""},
        // Backslashes are literal except before a quote, including the closing one.
        {{"C:\\dir with blank\\"}, "explorer \"C:\\dir with blank\\\\\""},
        {{"a\\\\\"b"}, "explorer \"a\\\\\\\\\\\"b\""},
        {{"no\\quote\\needed"}, "explorer no\\quote\\needed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::windows_command_line("explorer", c.arguments), c.expected)
            << c.expected;
    }
}

#ifdef _WIN32
// Whether the process runs under Wine, whose registry lives in the test's own prefix.
bool under_wine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Windows only: the context-menu entry written with the real reg.exe, the way the shell
// integration writes it, arrives in the registry intact (label with blanks, a command text with
// its own quotes and %1) and "delete" removes the key with its subkey.
TEST(WindowsRegistry, RegAddWritesTheMenuEntryAndDeleteRemovesIt) {
    if (!under_wine()) {
        GTEST_SKIP() << "changes the current user's registry; runs only in Wine's test prefix";
    }
    // A key of its own: the integration's tests write the real entry in the same prefix, at the
    // same time.
    const std::string key =
        R"(HKCU\Software\Classes\SystemFileAssociations\.csv\shell\OrvantaRegTest)";
    const std::string label = "Convert with Orvanta";
    const std::string command = R"("C:\Program Files\Orvanta 2\orvanta.exe" "%1")";
    const auto reg = [](std::vector<std::string> arguments) {
        return run_process("reg", arguments, capturing());
    };

    for (int pass = 0; pass < 2; ++pass) {  // switching on twice leaves one entry
        EXPECT_EQ(reg({"add", key, "/ve", "/d", label, "/f"}).exit_code, 0);
        EXPECT_EQ(reg({"add", key + "\\command", "/ve", "/d", command, "/f"}).exit_code, 0);
    }
    const auto menu = reg({"query", key, "/ve"});
    EXPECT_NE(menu.output.find("REG_SZ    " + label + "\r\n"), std::string::npos) << menu.output;
    const auto line = reg({"query", key + "\\command", "/ve"});
    EXPECT_NE(line.output.find("REG_SZ    " + command + "\r\n"), std::string::npos) << line.output;

    EXPECT_EQ(reg({"delete", key, "/f"}).exit_code, 0);
    EXPECT_NE(reg({"query", key}).exit_code, 0);
    EXPECT_NE(reg({"query", key + "\\command"}).exit_code, 0);
    EXPECT_NE(reg({"delete", key, "/f"}).exit_code, 0) << "nothing left to delete";
}
#endif

}  // namespace
