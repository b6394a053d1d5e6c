// The settings view ("Einstellungen"): language, appearance, the five conversion switches, the
// delimiter and encoding overrides, the output folder and the three shell integration switches.
// Every change is saved at once through the window. The integration switches show the saved
// settings; the desktop is never read to set them. Main thread only; an integration switch
// blocks the window while its operation runs.
#pragma once

#include <string>

#include <QScrollArea>

#include "gui/control_variable.hpp"

class QVBoxLayout;

namespace gui {

class CommitLineEdit;
class DashboardApp;
class OptionMenu;
class SwitchButton;

class SettingsView : public QScrollArea {
  public:
    explicit SettingsView(DashboardApp& app);

    // "Deutsch" or "English"; the language itself is stored by the window's handler.
    TextVar var_language{""};

    void _browse_out_path();
    // kind: "context", "desktop" or "startmenu".
    void _on_integ_toggle(const std::string& kind);
    void _on_override_change();

  private:
    void build_general(QWidget* content);
    void build_output_row(QWidget* content);
    void build_integration_group(QWidget* content);
    SwitchButton* add_switch(QWidget* parent, QVBoxLayout* stack, const char* object_name,
                             const char* text_key, BoolVar& variable, int top, int bottom);
    OptionMenu* add_menu(QWidget* parent, QVBoxLayout* stack, const char* object_name);
    void add_label(QWidget* parent, QVBoxLayout* stack, const char* object_name,
                   const char* text_key);

    DashboardApp& app_;
    CommitLineEdit* entry_output_dir_ = nullptr;
};

}  // namespace gui
