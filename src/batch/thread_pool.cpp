/*
 * Runs queued jobs on threads started by the constructor. submit() adds a job and wakes one
 * worker, and work() takes jobs until the pool is stopping and the queue is empty. The mutex
 * guards the queue and the stop flag.
 */
#include "batch/thread_pool.hpp"

#include <algorithm>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace batch {

ThreadPool::ThreadPool(size_t thread_count) {
    workers_.reserve(thread_count);
    for (size_t i = 0; i < thread_count; ++i) {
        try {
            workers_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // Fewer workers than asked for only costs speed; none at all is handled in submit().
            break;
        }
    }
}

ThreadPool::~ThreadPool() {
    shut_down();
}

size_t ThreadPool::default_size() {
    // Eight hardware threads give 14 workers; an unknown count, reported as 0, gives 8.
    return std::max<size_t>(2, std::thread::hardware_concurrency()) + 6;
}

void ThreadPool::submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            throw std::logic_error("ThreadPool::submit after shut_down");
        }
        if (!workers_.empty()) {
            jobs_.push_back(std::move(job));
            job_ready_.notify_one();
            return;
        }
    }
    // Runs with the mutex released, so the job may itself call submit().
    job();
}

void ThreadPool::shut_down() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    job_ready_.notify_all();
    for (auto& worker : workers_) {
        // A joined thread is no longer joinable, so the destructor may follow an explicit
        // shut_down().
        if (worker.joinable()) {
            worker.join();
        }
    }
}

void ThreadPool::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            job_ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Tests the queue, not stopping_, so that remaining jobs still run.
            if (jobs_.empty()) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace batch
