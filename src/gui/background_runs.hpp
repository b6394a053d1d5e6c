// The window's background runs (a batch, a merge): each on a thread of its own, talking to the
// window only by posting callbacks to the window's event loop, which runs them in the order they
// were posted. A callback is tied to a context object on the window's thread and is dropped if
// that object is gone.
//
// Ending: request_stop() asks every run to stop (through its stop token); wait() joins them. The
// window stops and waits for its runs before its widgets are destroyed, so no run posts to a
// destroyed widget. A run blocked on an error box waits for the window's thread: release such
// boxes (WindowDesktop::close) before waiting.
//
// Thread-safety: start, request_stop and wait on the window's thread; the Post handed to a run
// may be called from its thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>
#include <vector>

class QObject;

namespace gui {

class BackgroundRuns {
  public:
    // Runs `callback` later on the window's thread, unless `context` is gone by then.
    using Post = std::function<void(std::function<void()> callback)>;
    using Job = std::function<void(const std::stop_token& stop, const Post& post)>;

    BackgroundRuns() = default;
    ~BackgroundRuns();
    BackgroundRuns(const BackgroundRuns&) = delete;
    BackgroundRuns& operator=(const BackgroundRuns&) = delete;

    // Starts `job` on a new thread; its posts go to `context`'s thread. Throws std::system_error
    // when no thread can be started.
    void start(QObject* context, Job job);

    void request_stop();
    void wait();

    // Runs started and not yet finished.
    int running() const;

  private:
    struct Run {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    void join_finished();

    std::vector<Run> runs_;
};

}  // namespace gui
