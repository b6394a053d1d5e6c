#include <gtest/gtest.h>

#include "support/program_copy.hpp"

namespace gui_test {
namespace {

// Qt would abort with a core dump without a display: the program must stop before it.
TEST(NoDisplay, DashboardStartSaysSoAndExitsWithTwo) {
    test_support::ProgramCopy program;
    const auto outcome = program.run({});
    EXPECT_EQ(outcome.exit_code, 2);
    EXPECT_NE(outcome.err.find("no display"), std::string::npos) << outcome.err;
}

}  // namespace
}  // namespace gui_test
