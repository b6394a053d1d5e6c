// Before config.json is first written over, a file the program cannot use as its settings is
// kept as config.json.invalid; a usable one is never moved.
#include "config/invalid_config.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace {

using test_support::read_file;
using test_support::write_file;

// Being valid JSON is not enough: 3, null and an array parse, but are moved aside like broken
// text. A byte-order mark before an object does not make the file invalid.
TEST(PreserveInvalidConfig, KeepsEveryFileThatIsNoJsonObject) {
    struct Case {
        const char* what;
        std::string text;
        bool kept;
    };
    const Case cases[] = {
        {"an object", R"({"language": "en"})", false},
        {"an empty object behind a byte-order mark", "\xEF\xBB\xBF{}", false},
        {"an array", "[1, 2]", true},
        {"a string", R"("x")", true},
        {"a number", "3", true},
        {"null", "null", true},
        {"no JSON at all", R"({"language": "en", oops)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a new base, since a config.json.invalid or log entry left by one row would
        // upset the next row's listing and log checks.
        test_support::IsolatedBase base;
        write_file(base / "config.json", c.text);

        EXPECT_EQ(config::preserve_invalid_config(), c.kept);

        // Exactly one file may remain, so keeping means a move and not a copy. Its text must match
        // what was written, byte-order mark included.
        const std::vector<std::string> listing =
            c.kept ? std::vector<std::string>{"config.json.invalid"}
                   : std::vector<std::string>{"config.json"};
        EXPECT_EQ(test_support::folder_listing(base.dir()), listing);
        EXPECT_EQ(read_file(base / listing.front()), c.text);
        const auto log = base.log_entries();
        EXPECT_EQ(log, c.kept ? std::vector<std::string>{"WARNING - Ungültige Konfiguration "
                                                         "aufbewahrt als: " +
                                                         (base / "config.json.invalid").string()}
                              : std::vector<std::string>{});
    }
}

// A missing config.json returns false and must not leave an empty config.json.invalid behind.
TEST(PreserveInvalidConfig, NoFileMeansNothingToKeep) {
    test_support::IsolatedBase base;
    EXPECT_FALSE(config::preserve_invalid_config());
    EXPECT_TRUE(test_support::folder_listing(base.dir()).empty());
}

}  // namespace
