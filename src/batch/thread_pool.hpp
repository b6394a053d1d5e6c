// A fixed set of worker threads taking jobs from one queue in submission order.
//
// Contract:
// - Jobs must not throw; a job that throws ends the program (std::terminate), so callers wrap
//   their work themselves.
// - shut_down() (also run by the destructor) lets the workers finish every job already submitted,
//   then joins them. Submitting after shut_down() throws std::logic_error.
// - When the system refuses to start any thread, the pool still works: each job then runs inside
//   submit() on the caller's thread.
//
// Thread-safety: submit() may be called from any thread, shut_down() from the owning thread only.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace batch {

class ThreadPool {
  public:
    explicit ThreadPool(size_t thread_count);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void submit(std::function<void()> job);
    void shut_down();

    // The number of workers that actually started.
    size_t thread_count() const { return workers_.size(); }

    // The hardware concurrency (at least 2) and six more: each workbook ends waiting for the disk
    // (synced before it is renamed), those waits are spent on the next files, and syncs that
    // wait together are written in one go by the file system.
    static size_t default_size();

  private:
    void work();

    std::mutex mutex_;
    std::condition_variable job_ready_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace batch
