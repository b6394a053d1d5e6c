// The Qt window's answer to the dashboard's requests: boxes and pickers through the window's
// dialogs (window-modal), links through the platform's desktop, and events delivered as queued
// calls on the window's thread, dropped once the window is gone. Each kind of picker opens in the
// folder the user last picked in with it (the folder of the file picked), for as long as the
// program runs.
// Main thread only, except deliver(), which any thread may call.
#pragma once

#include <map>

#include <QString>

#include "dashboard/interaction.hpp"

class QWidget;

namespace gui {

class Dialogs;

class QtInteraction : public dashboard::Interaction {
  public:
    QtInteraction(QWidget& window, Dialogs& dialogs) : window_(window), dialogs_(dialogs) {}

    void show_box(dashboard::BoxKind kind, const std::string& title,
                  const std::string& text) override;
    bool ask(const std::string& title, const std::string& text, const std::string& yes,
             const std::string& no) override;
    std::optional<std::string> pick_file(
        const std::vector<dashboard::FileFilter>& filters) override;
    std::vector<std::string> pick_files(const std::vector<dashboard::FileFilter>& filters) override;
    std::optional<std::string> pick_folder(dashboard::FolderUse use) override;
    std::optional<std::string> pick_save_file(const std::vector<dashboard::FileFilter>& filters,
                                              const std::string& default_suffix) override;
    void open_link(const std::string& link) override;
    void deliver(std::function<void()> event) override;

  private:
    // The pickers, each with the folder it last ended in.
    enum class Picker { CsvFile, CsvFiles, CsvFolder, OutputFolder, SaveTarget };
    QString folder_for(Picker picker) const;
    void remember_file(Picker picker, const QString& path);
    void remember_folder(Picker picker, const QString& folder);

    QWidget& window_;
    Dialogs& dialogs_;
    std::map<Picker, QString> last_folders_;
};

}  // namespace gui
