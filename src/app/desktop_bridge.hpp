// The engine's error box shown by a window: a conversion that fails shows its box through
// platform::desktop(), on whatever thread it runs. A window front end installs a WindowDesktop:
// - raised on the window's thread, the box is shown there directly;
// - raised on any other thread (a batch worker, a merge thread), the box is handed to the
//   window's thread through `post` and only the raising thread waits until it is dismissed;
// - after close() (the window is going away) boxes are written to stderr instead, and every
//   thread still waiting for its box is released at once, so no worker blocks the process's end.
// Revealing and opening files go to the desktop given as `rest` (the system's).
//
// Thread-safety: every Desktop method may be called from any thread; construct, close() and
// destroy on the window's thread. Jobs handed to `post` hold only shared state, so they may run
// after the bridge is gone.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/desktop.hpp"

namespace app {

class WindowDesktop : public platform::Desktop {
  public:
    using ShowBox = std::function<void(const std::string& message, const std::string& title)>;
    // Runs a job on the window's thread later (a queued call into its event loop).
    using Post = std::function<void(std::function<void()>)>;

    WindowDesktop(ShowBox show_box, Post post, platform::Desktop& rest);
    ~WindowDesktop() override;
    WindowDesktop(const WindowDesktop&) = delete;
    WindowDesktop& operator=(const WindowDesktop&) = delete;

    void show_error_box(const std::string& message, const std::string& title) override;
    void reveal_in_file_manager(const std::string& absolute_path) override;
    std::optional<std::string> open_with_default_program(const std::string& path) override;
    std::optional<std::string> open_url(const std::string& url) override;

    void close();

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    ShowBox show_box_;
    Post post_;
    platform::Desktop& rest_;
    std::thread::id window_thread_;
};

}  // namespace app
