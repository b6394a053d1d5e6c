// The shell integration for GUI tests: records each call with the integration keys config.json
// held at that moment, and answers with a scripted outcome (success by default). No test of the
// window ever reaches the real desktop.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/test_support.hpp"
#include "dashboard/shell_integration.hpp"

namespace gui_test {

class RecordingShell : public dashboard::ShellIntegration {
  public:
    struct Call {
        std::string kind;
        bool enable;
        std::string saved_config;  // config.json as it was when the operation started
    };

    integration::Outcome set_context_menu(bool enable) override {
        return record("context", enable);
    }
    integration::Outcome set_desktop(bool enable) override { return record("desktop", enable); }
    integration::Outcome set_startmenu(bool enable) override { return record("startmenu", enable); }

    // The next calls fail with this outcome (nullopt: they succeed again).
    void answer_with(std::optional<integration::Outcome> outcome) { scripted_ = outcome; }

    std::filesystem::path config_file;
    std::vector<Call> calls;

  private:
    integration::Outcome record(const std::string& kind, bool enable) {
        calls.push_back({kind, enable, test_support::read_file(config_file)});
        if (scripted_) {
            return *scripted_;
        }
        return {true, enable, ""};
    }
    std::optional<integration::Outcome> scripted_;
};

}  // namespace gui_test
