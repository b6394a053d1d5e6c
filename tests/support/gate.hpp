// A one-time signal between a test and a job on another thread: opened once, waited for with a
// deadline, so a job that never gets there fails the test instead of hanging it.
// (std::latch is avoided: MinGW's library waits on it through a path that has been seen to miss
// its wake-up under Wine.) Header-only test helper; thread-safe.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace test_support {

class Gate {
  public:
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

    // True once open; false when `limit` passed first.
    bool wait(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        std::unique_lock lock(mutex_);
        return opened_.wait_for(lock, limit, [this] { return open_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

}  // namespace test_support
