/*
 * Loads the test module through platform::load_module_function and checks both outcomes: a
 * callable address with an empty error, or a null address with an error that names the missing
 * module or function.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/shared_module.hpp"

namespace {

using AddFunction = int (*)(int, int);

TEST(SharedModule, ExportedFunctionIsFoundAndCallable) {
    const auto found = platform::load_module_function(ORVANTA_TEST_MODULE, "fixture_add");
    ASSERT_NE(found.address, nullptr) << found.error;
    // The address carries no type, so AddFunction must match the signature of fixture_add exactly.
    EXPECT_EQ(reinterpret_cast<AddFunction>(found.address)(2, 40), 42);
    EXPECT_EQ(found.error, "");
}

TEST(SharedModule, FailuresNameWhatIsMissing) {
    // A sibling of the real module, so the folder exists and just the file is missing.
    const std::filesystem::path missing =
        std::filesystem::path(ORVANTA_TEST_MODULE).parent_path() / "no_such_module.so";
    const auto no_module = platform::load_module_function(missing, "fixture_add");
    EXPECT_EQ(no_module.address, nullptr);
    EXPECT_NE(no_module.error.find("no_such_module"), std::string::npos) << no_module.error;

    const auto no_function = platform::load_module_function(ORVANTA_TEST_MODULE, "fixture_sub");
    EXPECT_EQ(no_function.address, nullptr);
    EXPECT_NE(no_function.error.find("fixture_sub"), std::string::npos) << no_function.error;
}

}  // namespace
