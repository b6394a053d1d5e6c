// The front end's Interaction as the dashboard's rules reach it: the same until the window is
// closed; from then on nothing asks the user anything any more. A box is written to the log
// instead, a question is answered no and a picker is cancelled, so that a run which ends after
// the window went neither shows a box nor keeps the process alive waiting for one.
//
// Front-end thread only, as Interaction; deliver() from any thread.
#pragma once

#include "dashboard/interaction.hpp"

namespace dashboard {

class WindowInteraction : public Interaction {
  public:
    explicit WindowInteraction(Interaction& front_end) : front_end_(front_end) {}

    // The window is closed: from now on nothing is shown.
    void close() { closed_ = true; }
    bool closed() const { return closed_; }

    void show_box(BoxKind kind, const std::string& title, const std::string& text) override;
    bool ask(const std::string& title, const std::string& text, const std::string& yes,
             const std::string& no) override;
    std::optional<std::string> pick_file(const std::vector<FileFilter>& filters) override;
    std::vector<std::string> pick_files(const std::vector<FileFilter>& filters) override;
    std::optional<std::string> pick_folder(FolderUse use) override;
    std::optional<std::string> pick_save_file(const std::vector<FileFilter>& filters,
                                              const std::string& default_suffix) override;
    void open_link(const std::string& link) override;
    void deliver(std::function<void()> event) override { front_end_.deliver(std::move(event)); }

  private:
    Interaction& front_end_;
    bool closed_ = false;
};

}  // namespace dashboard
