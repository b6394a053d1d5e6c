// The settings view's rules: each change saved at once through the window (and put back when the
// save fails), the reading overrides followed by a new preview, the output folder, and the shell
// integration switches, which show the saved settings and are applied only when flipped.
//
// Front-end thread only; an integration switch blocks that thread while its operation runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "config/stored_settings.hpp"

namespace dashboard {

class ShellIntegration;
class SingleModel;
class WindowModel;

enum class IntegrationKind { Context, Desktop, StartMenu };

class SettingsModel {
  public:
    SettingsModel(WindowModel& window, SingleModel& single, ShellIntegration& shell);

    // The five conversion switches; the frozen-row switch also repaints the preview.
    void set_switch(config::SwitchSetting field, bool on);
    // Numbers and dates read as such, or every value as text; the preview shows the difference.
    void set_value_detection(bool on);

    // The override menus' entries in the interface language; a chosen entry is stored as shown.
    std::vector<std::string> delimiter_entries() const;
    std::vector<std::string> encoding_entries() const;
    // Saved first: the preview reads its file with the settings as saved.
    void choose_override(config::TextSetting field, const std::string& entry);

    // The output folder entry: typing changes the text; it is saved when committed.
    const std::string& output_directory_text() const { return output_directory_text_; }
    void set_output_directory_text(std::string text) { output_directory_text_ = std::move(text); }
    void commit_output_directory();
    void browse_output_directory();
    void clear_output_directory();

    // Saves the switch's new state, then switches the integration; a failure is shown, and the
    // switch then shows what is really in place.
    void set_integration(IntegrationKind kind, bool on);

  private:
    WindowModel& window_;
    SingleModel& single_;
    ShellIntegration& shell_;
    std::string output_directory_text_;
};

}  // namespace dashboard
