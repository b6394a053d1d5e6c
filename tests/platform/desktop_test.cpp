/*
 * Checks when an error is shown as a dialog, how a path becomes a file URI, and how the
 * process-wide desktop behaves and is swapped. The first two are pure functions run over tables of
 * cases, so they need no session. The last two go through the desktop object itself: the real one
 * only where no display is set, otherwise a recorder that notes calls instead of opening anything.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/desktop.hpp"
#include "platform/desktop_rules.hpp"
#include "support/recording_desktop.hpp"

namespace {

using platform::SessionFacts;

TEST(ErrorBoxDecision, DialogOnlyInAGraphicalSessionWithoutTerminal) {
    struct Case {
        SessionFacts facts;
        bool dialog;
    };
    const Case cases[] = {
        {{true, false, false}, true},    // started from the file manager
        {{true, true, false}, false},    // typed in a terminal of the desktop
        {{true, false, true}, false},    // output goes to a terminal
        {{false, false, false}, false},  // headless service or CI
        {{false, true, true}, false},    // ssh session
    };
    for (const auto& c : cases) {
        // A failure prints the three facts as digits, so 110 is the row with a display and stdin
        // on a terminal.
        EXPECT_EQ(platform::error_box_as_dialog(c.facts), c.dialog)
            << c.facts.has_display << c.facts.stdin_is_terminal << c.facts.stderr_is_terminal;
    }
}

// Escaping works on UTF-8 bytes, so ü (C3 BC) becomes %C3%BC; slashes stay as separators, and a
// literal % becomes %25.
TEST(FileUri, EncodesEverythingThatCouldBreakTheDbusArgument) {
    struct Case {
        const char* path;
        const char* uri;
    };
    const Case cases[] = {
        {"/home/anna/report.xlsx", "file:///home/anna/report.xlsx"},
        {"/data/my data/a,b.xlsx", "file:///data/my%20data/a%2Cb.xlsx"},
        {"/data/it's \"x\"/100%.xlsx", "file:///data/it%27s%20%22x%22/100%25.xlsx"},
        {"/data/Grüße/ä.xlsx", "file:///data/Gr%C3%BC%C3%9Fe/%C3%A4.xlsx"},
        {"/data/a]b[c\\d.xlsx", "file:///data/a%5Db%5Bc%5Cd.xlsx"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::file_uri(c.path), c.uri);
    }
}

// The system desktop on a machine without a display must neither block nor start anything; the
// error box goes to stderr.
TEST(SystemDesktop, HeadlessErrorBoxWritesToStderr) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    if ((display && *display) || (wayland && *wayland)) {
        GTEST_SKIP() << "a graphical session is present";
    }
    testing::internal::CaptureStderr();
    platform::system_desktop().show_error_box("Fehler: kaputt", "Fehler");
    // The second argument is the title, printed before the message, which here begins with the
    // same word.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fehler: Fehler: kaputt\n");
    EXPECT_EQ(platform::system_desktop().open_with_default_program("/nonexistent/x.xlsx"),
              std::nullopt);
}

TEST(Desktop, SubstituteIsUsedWhileInstalled) {
    // Declared outside the inner block so that it outlives the substitution and its calls can
    // still be read.
    test_support::RecordingDesktop recorder;
    {
        platform::ScopedDesktop scoped(recorder);
        EXPECT_EQ(&platform::desktop(), &recorder);
        platform::desktop().reveal_in_file_manager("/a/b.xlsx");
        recorder.fail_openings_with("kein Programm");
        EXPECT_EQ(platform::desktop().open_url("mailto:x@y"), "kein Programm");
    }
    // Leaving the block has put the system desktop back.
    EXPECT_EQ(&platform::desktop(), &platform::system_desktop());
    using Kind = test_support::RecordingDesktop::Kind;
    // The URL that failed to open is recorded too, in call order.
    const std::vector<test_support::RecordingDesktop::Call> expected = {
        {Kind::Reveal, "/a/b.xlsx", ""}, {Kind::Url, "mailto:x@y", ""}};
    EXPECT_EQ(recorder.calls(), expected);
}

}  // namespace
