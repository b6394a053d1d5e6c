// The conversion engine's desktop while the dashboard runs: its error box is a box modal to the
// window. Raised on the window's thread it shows at once; raised on another thread (a batch
// worker) it is handed to the window's thread and blocks only that thread until dismissed. Once
// the program is ending (end_of_window()), boxes go to stderr, including those still waiting.
// Revealing and opening files go to the desktop given as `files`.
// Thread-safe: every method may be called from any thread.
#pragma once

#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "platform/desktop.hpp"

namespace gui {

class Dialogs;

class DashboardDesktop : public platform::Desktop {
  public:
    DashboardDesktop(QWidget& window, Dialogs& dialogs, platform::Desktop& files);
    ~DashboardDesktop() override;

    void show_error_box(const std::string& message, const std::string& title) override;
    void reveal_in_file_manager(const std::string& absolute_path) override;
    std::optional<std::string> open_with_default_program(const std::string& path) override;
    std::optional<std::string> open_url(const std::string& url) override;

    // From now on boxes are written to stderr; boxes that wait for the window are released.
    void end_of_window();

  private:
    struct Request {
        std::string message;
        std::string title;
        std::promise<void> shown;
        bool answered = false;
    };
    // Shared with the calls queued on the window's thread, which may outlive this object.
    struct State {
        QPointer<QWidget> window;
        Dialogs* dialogs;
        std::mutex mutex;
        bool ending = false;
        std::vector<std::shared_ptr<Request>> waiting;
    };

    static void show_on_window(const std::shared_ptr<State>& state,
                               const std::shared_ptr<Request>& request);
    static void write_to_stderr(const std::string& message, const std::string& title);

    std::shared_ptr<State> state_;
    platform::Desktop& files_;
};

}  // namespace gui
