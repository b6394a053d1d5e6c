// A whole dashboard model for a test: private base directory and log, an interaction answered by
// the test, a recording shell integration, and a catalogue and a preview reader the test may
// replace before open().
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/config.hpp"
#include "config/json_file.hpp"
#include "config/test_support.hpp"
#include "dashboard/dashboard.hpp"
#include "dashboard/shell_integration.hpp"
#include "scripted_interaction.hpp"
#include "styles/catalogue.hpp"

namespace dashboard_test {

namespace fs = std::filesystem;

// Records each call with config.json as it was at that moment; answers with a scripted outcome
// (success by default).
class RecordingShell : public dashboard::ShellIntegration {
  public:
    struct Call {
        std::string kind;
        bool enable;
        std::string saved_config;
    };
    integration::Outcome set_context_menu(bool enable) override {
        return record("context", enable);
    }
    integration::Outcome set_desktop(bool enable) override { return record("desktop", enable); }
    integration::Outcome set_startmenu(bool enable) override { return record("startmenu", enable); }

    void answer_with(std::optional<integration::Outcome> outcome) { scripted_ = outcome; }

    fs::path config_file;
    std::vector<Call> calls;

  private:
    integration::Outcome record(const std::string& kind, bool enable) {
        calls.push_back({kind, enable, test_support::read_file(config_file)});
        return scripted_ ? *scripted_ : integration::Outcome{true, enable, ""};
    }
    std::optional<integration::Outcome> scripted_;
};

class DashboardModelTest : public ::testing::Test {
  protected:
    // config.json written before the dashboard loads it; an empty text writes no file.
    dashboard::Dashboard& open(const std::string& config_json = std::string()) {
        if (!config_json.empty()) {
            test_support::write_file(base / "config.json", config_json);
        }
        shell.config_file = base / "config.json";
        model.reset();
        model = std::make_unique<dashboard::Dashboard>(config::get_config(), interaction, shell,
                                                       catalogue, nullptr, nullptr, nullptr,
                                                       preview_reader);
        return *model;
    }
    // The preview reads beside the window: runs its events until the newest read has arrived.
    void wait_for_preview() {
        EXPECT_TRUE(interaction.run_events_until([&] { return !model->single.reading_preview(); }));
    }
    config::Settings saved() const {
        return config::read_json_file(base / "config.json", config::ByteOrderMark::Accepted);
    }
    std::string write_csv(const std::string& name, const std::string& content) const {
        const auto path = base / name;
        test_support::write_file(path, content);
        return path.string();
    }
    void make_settings_file_unwritable() const {
        fs::remove(base / "config.json");
        fs::create_directory(base / "config.json");
    }

    test_support::IsolatedBase base;
    ScriptedInteraction interaction;
    RecordingShell shell;
    std::vector<styles::StyleRecord> catalogue = styles::builtin_styles();
    // The preview's reader for the next open(); empty: the real one.
    dashboard::PreviewReading::Reader preview_reader;
    std::unique_ptr<dashboard::Dashboard> model;
};

}  // namespace dashboard_test
