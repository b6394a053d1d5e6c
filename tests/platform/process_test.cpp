#include "platform/process.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::ProcessOptions;
using platform::run_process;

ProcessOptions capturing() {
    ProcessOptions options;
    options.capture_output = true;
    return options;
}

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
    std::vector<std::string> argv = {"%s\\0"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto result = run_process("printf", argv, capturing());
    ASSERT_TRUE(result.started) << result.error;
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(split_at_nul(result.output), arguments);
}

TEST(RunProcess, ReportsExitCodes) {
    for (int code : {0, 1, 3, 42}) {
        auto result =
            run_process("sh", {"-c", "exit \"$1\"", "sh", std::to_string(code)}, ProcessOptions{});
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
    auto result = run_process("sleep", {"30"}, bounded);
    ASSERT_TRUE(result.started);
    EXPECT_TRUE(result.timed_out);
}

TEST(RunProcess, ChildDoesNotReadOurInput) {
    // A child that reads stdin must see end of input at once instead of waiting on the terminal.
    auto result = run_process("cat", {}, capturing());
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

}  // namespace
