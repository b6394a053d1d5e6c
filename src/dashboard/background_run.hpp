// One background run of the dashboard (a batch, a merge) on a thread of its own, which reports
// only through events the front end delivers on its thread. A run is asked to stop through its
// stop token (the cancel button, the window closing); wait() joins it.
//
// Front-end thread only; the job itself runs on the run's thread.
#pragma once

#include <functional>
#include <stop_token>
#include <thread>

namespace dashboard {

class BackgroundRun {
  public:
    BackgroundRun() = default;
    ~BackgroundRun() { stop_and_wait(); }
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;

    // Joins the previous run (finished by then: a new run starts only after the last one
    // reported its end) and starts `job`. Throws std::system_error when no thread can be started.
    void start(std::function<void(const std::stop_token&)> job) {
        wait();
        thread_ = std::jthread(std::move(job));
    }

    void request_stop() { thread_.request_stop(); }

    void wait() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    void stop_and_wait() {
        request_stop();
        wait();
    }

  private:
    std::jthread thread_;
};

}  // namespace dashboard
