// The settings view, painted from the window's settings and its model: language, appearance, the
// five conversion switches, the delimiter and encoding overrides, the output folder and the
// three shell integration switches. Every widget shows what is saved; a change goes to the model,
// which saves it (or puts it back). Main thread only.
#pragma once

#include <functional>
#include <vector>

#include <QScrollArea>

class QVBoxLayout;

namespace dashboard {
class SettingsModel;
class WindowModel;
}  // namespace dashboard

namespace gui {

class CommitLineEdit;
class OptionMenu;
class SwitchButton;
class ViewHost;

class SettingsView : public QScrollArea {
  public:
    SettingsView(dashboard::WindowModel& window, dashboard::SettingsModel& model, ViewHost& host,
                 QWidget* parent);

  private:
    void build_general(QWidget* content);
    void build_output_row(QWidget* content);
    void build_integration_group(QWidget* content);
    SwitchButton* add_switch(QWidget* parent, QVBoxLayout* stack, const char* object_name,
                             const char* text_key, int top, int bottom);
    OptionMenu* add_menu(QWidget* parent, QVBoxLayout* stack, const char* object_name);
    void add_label(QWidget* parent, QVBoxLayout* stack, const char* object_name,
                   const char* text_key);
    void show_state();

    dashboard::WindowModel& window_;
    dashboard::SettingsModel& model_;
    ViewHost& host_;
    CommitLineEdit* entry_output_dir_ = nullptr;
    // Puts what is saved on each widget.
    std::vector<std::function<void()>> shows_;
};

}  // namespace gui
