// A change whose save fails is put back in what is stored, not only in what the window shows:
// the next save that works writes config.json as it was plus that change, whether the failed
// key had been stored before or not.
#include <gtest/gtest.h>

#include <functional>

#include "dashboard_fixture.hpp"

namespace dashboard_test::stored_rollback {
namespace {

using config::StoredSettings;

TEST_F(DashboardModelTest, FailedSaveLeavesTheStoredDictionaryAsItWasForTheNextSave) {
    struct Case {
        const char* what;
        std::string config_json;
        std::function<void(dashboard::Dashboard&)> failing_change;
    };
    const Case cases[] = {
        // detect_values is not in a new file: a failed change must not leave it behind.
        {"a switch not yet stored", R"({"language": "de"})",
         [](dashboard::Dashboard& d) {
             d.settings.set_switch(&StoredSettings::detect_values, false);
         }},
        {"a switch stored before", R"({"detect_values": true})",
         [](dashboard::Dashboard& d) {
             d.settings.set_switch(&StoredSettings::detect_values, false);
         }},
        // Put back as it was written, not as the window read it.
        {"a switch stored as text", R"({"detect_values": "false"})",
         [](dashboard::Dashboard& d) {
             d.settings.set_switch(&StoredSettings::detect_values, true);
         }},
        {"a text stored before", R"({"language": "de"})",
         [](dashboard::Dashboard& d) { d.window.change_language("English"); }},
        {"an override stored before", R"({"delimiter_override": "Auto"})",
         [](dashboard::Dashboard& d) {
             d.settings.choose_override(&StoredSettings::delimiter_override, "Komma (,)");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(base / "config.json");
        auto& dashboard = open(c.config_json);
        const config::Settings before = saved();
        const StoredSettings shown = dashboard.window.settings();
        make_settings_file_unwritable();
        interaction.boxes.clear();

        c.failing_change(dashboard);
        EXPECT_EQ(interaction.boxes.size(), 1u);
        EXPECT_EQ(dashboard.window.dictionary(), before);
        EXPECT_EQ(dashboard.window.settings().detect_values, shown.detect_values);
        EXPECT_EQ(dashboard.window.settings().language, shown.language);
        EXPECT_EQ(dashboard.window.settings().delimiter_override, shown.delimiter_override);

        // The next change that can be saved writes only itself.
        fs::remove_all(base / "config.json");
        dashboard.settings.set_switch(&StoredSettings::freeze_top_row, false);
        config::Settings expected = before;
        expected["freeze_top_row"] = false;
        EXPECT_EQ(saved(), expected);
    }
}

}  // namespace
}  // namespace dashboard_test::stored_rollback
