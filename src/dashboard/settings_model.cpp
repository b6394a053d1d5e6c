#include "dashboard/settings_model.hpp"

#include "config/reading_options.hpp"
#include "dashboard/interaction.hpp"
#include "dashboard/shell_integration.hpp"
#include "dashboard/single_model.hpp"
#include "dashboard/window_model.hpp"

namespace dashboard {

SettingsModel::SettingsModel(WindowModel& window, SingleModel& single, ShellIntegration& shell)
    : window_(window),
      single_(single),
      shell_(shell),
      output_directory_text_(window.settings().output_directory) {
    // What the window shows is what is saved, also after a change was put back.
    window_.on_settings_changed(
        [this] { output_directory_text_ = window_.settings().output_directory; });
}

void SettingsModel::set_switch(config::SwitchSetting field, bool on) {
    window_.change(field, on);
}

void SettingsModel::set_value_detection(bool on) {
    if (window_.change(&config::StoredSettings::detect_values, on)) {
        single_.build_preview();
    }
}

std::vector<std::string> SettingsModel::delimiter_entries() const {
    return config::delimiter_menu_entries(window_.language());
}

std::vector<std::string> SettingsModel::encoding_entries() const {
    return config::encoding_menu_entries(window_.language());
}

void SettingsModel::choose_override(config::TextSetting field, const std::string& entry) {
    if (window_.change(field, entry)) {
        single_.build_preview();
    }
}

void SettingsModel::commit_output_directory() {
    if (output_directory_text_ != window_.settings().output_directory) {
        window_.change(&config::StoredSettings::output_directory, output_directory_text_);
    }
}

void SettingsModel::browse_output_directory() {
    const auto folder = window_.interaction().pick_folder(FolderUse::OutputFolder);
    if (!folder || folder->empty()) {
        return;
    }
    window_.change(&config::StoredSettings::output_directory, *folder);
}

void SettingsModel::clear_output_directory() {
    window_.change(&config::StoredSettings::output_directory, std::string());
}

void SettingsModel::set_integration(IntegrationKind kind, bool on) {
    config::SwitchSetting field = nullptr;
    integration::Outcome (ShellIntegration::*operation)(bool) = nullptr;
    switch (kind) {
        case IntegrationKind::Context:
            field = &config::StoredSettings::integ_context;
            operation = &ShellIntegration::set_context_menu;
            break;
        case IntegrationKind::Desktop:
            field = &config::StoredSettings::integ_desktop;
            operation = &ShellIntegration::set_desktop;
            break;
        case IntegrationKind::StartMenu:
            field = &config::StoredSettings::integ_startmenu;
            operation = &ShellIntegration::set_startmenu;
            break;
    }
    // The choice is on disk before the desktop is touched; a failed save leaves it alone.
    if (!window_.change(field, on)) {
        return;
    }
    const integration::Outcome outcome = (shell_.*operation)(on);
    if (outcome.succeeded) {
        return;
    }
    window_.interaction().error("Fehler", integration::failure_text(outcome.error));
    // The switch and the setting show what is really in place, not what was asked for.
    if (outcome.in_place != on) {
        window_.change(field, outcome.in_place);
    }
}

}  // namespace dashboard
