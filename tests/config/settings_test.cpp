/*
 * Checks how single values are read out of parsed JSON by key. Both readers take a fallback and
 * return it, without throwing, when the stored value has no usable reading or the key is missing.
 */
#include "config/settings.hpp"

#include <gtest/gtest.h>

namespace {

struct BoolCase {
    const char* json;
    bool fallback;
    bool expected;
};

TEST(SettingBool, ReadsUnexpectedTypesWithoutThrowing) {
    // Where the stored value must decide, the fallback is its opposite, so returning the fallback
    // by mistake fails the row. Where both agree, the fallback itself is expected: [true] with
    // false gives false.
    const BoolCase cases[] = {
        {R"({"k": true})", false, true},
        {R"({"k": false})", true, false},
        {R"({"k": "false"})", true, false},
        {R"({"k": " Yes "})", false, true},
        {R"({"k": "nein"})", true, false},
        {R"({"k": "1"})", false, true},
        {R"({"k": " 0 "})", true, false},
        {R"({"k": ""})", true, false},
        {R"({"k": "vielleicht"})", true, true},
        {R"({"k": 0})", true, false},
        {R"({"k": 2})", false, true},
        {R"({"k": null})", true, true},
        {R"({"k": [true]})", false, false},
        {R"({"k": {"a": 1}})", true, true},
        {R"({})", true, true},
        {R"([1, 2])", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(config::setting_bool(config::Settings::parse(c.json), "k", c.fallback),
                  c.expected)
            << c.json;
    }
}

// Numbers, null and booleans are not converted to text.
TEST(SettingText, NonStringsReadAsFallback) {
    auto settings = config::Settings::parse(R"({"s": "ü", "n": 5, "z": null, "b": true})");
    EXPECT_EQ(config::setting_text(settings, "s", "x"), "ü");
    EXPECT_EQ(config::setting_text(settings, "n", "x"), "x");
    EXPECT_EQ(config::setting_text(settings, "z", "x"), "x");
    EXPECT_EQ(config::setting_text(settings, "b", "x"), "x");
    EXPECT_EQ(config::setting_text(settings, "missing", ""), "");
}

}  // namespace
