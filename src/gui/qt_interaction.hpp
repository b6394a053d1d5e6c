// The Qt window's answer to the dashboard's requests: boxes and pickers through the window's
// dialogs (window-modal), links through the platform's desktop, and events delivered as queued
// calls on the window's thread, dropped once the window is gone.
// Main thread only, except deliver(), which any thread may call.
#pragma once

#include "dashboard/interaction.hpp"

class QWidget;

namespace gui {

class Dialogs;

class QtInteraction : public dashboard::Interaction {
  public:
    QtInteraction(QWidget& window, Dialogs& dialogs) : window_(window), dialogs_(dialogs) {}

    void show_box(dashboard::BoxKind kind, const std::string& title,
                  const std::string& text) override;
    std::optional<std::string> pick_file(
        const std::vector<dashboard::FileFilter>& filters) override;
    std::vector<std::string> pick_files(const std::vector<dashboard::FileFilter>& filters) override;
    std::optional<std::string> pick_folder() override;
    std::optional<std::string> pick_save_file(const std::vector<dashboard::FileFilter>& filters,
                                              const std::string& default_suffix) override;
    void open_link(const std::string& link) override;
    void deliver(std::function<void()> event) override;

  private:
    QWidget& window_;
    Dialogs& dialogs_;
};

}  // namespace gui
