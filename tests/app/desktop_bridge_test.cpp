// Error boxes raised on worker threads reach the window's thread once and never deadlock.
#include "app/desktop_bridge.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "support/recording_desktop.hpp"

namespace {

// A stand-in for the window's event loop: jobs posted from anywhere run on the thread that calls
// run_until().
class EventLoop {
  public:
    void post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        // Notifies after the lock is released, so the woken loop does not run straight into a held
        // mutex.
        ready_.notify_all();
    }

    // Runs jobs until `done` holds (checked after each job and on every wake-up).
    void run_until(const std::function<bool()>& done) {
        while (!done()) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                // The wait is limited because `done` can turn true without a new job, for example
                // when a worker sets its flag after its box was shown. Nothing notifies the loop
                // of that; it finds out when the 10 ms are over.
                ready_.wait_for(lock, std::chrono::milliseconds(10),
                                [&] { return !jobs_.empty(); });
                if (jobs_.empty()) {
                    continue;
                }
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Runs with the mutex free, so a job may itself call post() or waiting().
            job();
        }
    }

    // A job that is being run has already left the queue and is not counted.
    size_t waiting() {
        std::lock_guard lock(mutex_);
        return jobs_.size();
    }

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
};

// Two recorders show which way a call went: through the box function or to the object behind the
// desktop. `desktop` comes last because its callbacks use the members above, which therefore
// outlive it. The thread that creates a Bridge plays the window's thread.
struct Bridge {
    EventLoop loop;
    test_support::RecordingDesktop boxes;
    test_support::RecordingDesktop rest;
    std::thread::id shown_on;
    app::WindowDesktop desktop{[this](const std::string& message, const std::string& title) {
                                   shown_on = std::this_thread::get_id();
                                   boxes.show_error_box(message, title);
                               },
                               [this](std::function<void()> job) { loop.post(std::move(job)); },
                               rest};
};

TEST(WindowDesktop, WorkerBoxIsShownOnceOnTheWindowThread) {
    Bridge bridge;
    std::atomic<bool> worker_returned = false;
    std::thread worker([&] {
        bridge.desktop.show_error_box("Fehler: kaputt.csv", "Fehler");
        worker_returned = true;
    });
    // The worker waits until its box has been shown, so the loop has to run before join(), or both
    // threads would wait for each other.
    bridge.loop.run_until([&] { return worker_returned.load(); });
    worker.join();

    EXPECT_EQ(bridge.shown_on, std::this_thread::get_id());
    using Kind = test_support::RecordingDesktop::Kind;
    EXPECT_EQ(bridge.boxes.calls(), (std::vector<test_support::RecordingDesktop::Call>{
                                        {Kind::ErrorBox, "Fehler: kaputt.csv", "Fehler"}}));
    EXPECT_TRUE(bridge.rest.calls().empty());
}

// Nobody runs the loop here: a box that was posted and waited for would hang the test, and the
// empty queue shows that none was posted.
TEST(WindowDesktop, BoxOnTheWindowThreadIsShownDirectly) {
    Bridge bridge;
    bridge.desktop.show_error_box("direkt", "Fehler");
    EXPECT_EQ(bridge.boxes.calls().size(), 1u);
    EXPECT_EQ(bridge.loop.waiting(), 0u);
}

TEST(WindowDesktop, ClosingReleasesAWaitingWorkerAndItsBoxIsNeverShown) {
    Bridge bridge;
    auto worker = std::async(std::launch::async,
                             [&] { bridge.desktop.show_error_box("beim Beenden", "Fehler"); });
    // The worker has handed its box over once a job waits in the loop.
    while (bridge.loop.waiting() == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Capturing has to start before close(), which lets the worker go on and write its line. Until
    // then the worker is held, as its job has not been run.
    testing::internal::CaptureStderr();
    bridge.desktop.close();
    // The time limit reports a worker that is not released. A ready future also means that
    // show_error_box has returned, so its output is complete when it is read.
    ASSERT_EQ(worker.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fehler: beim Beenden\n");
    // The job still in the loop runs later and shows nothing.
    bridge.loop.run_until([&] { return bridge.loop.waiting() == 0; });
    EXPECT_TRUE(bridge.boxes.calls().empty());
}

// Once the window is going away no box is shown, whichever thread asks for it.
TEST(WindowDesktop, AfterClosingBoxesGoToStderr) {
    struct Case {
        const char* from;
        std::function<void(app::WindowDesktop&)> ask;
    };
    const Case cases[] = {
        {"a worker",
         [](app::WindowDesktop& desktop) {
             std::thread([&] { desktop.show_error_box("spät", "Fehler"); }).join();
         }},
        {"the window's thread",
         [](app::WindowDesktop& desktop) { desktop.show_error_box("spät", "Fehler"); }},
    };
    // A new Bridge per case, closed before the box is asked for. Unlike in the test above, no job
    // may reach the loop: a closed window would not run it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        Bridge bridge;
        bridge.desktop.close();
        testing::internal::CaptureStderr();
        c.ask(bridge.desktop);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fehler: spät\n");
        EXPECT_TRUE(bridge.boxes.calls().empty());
        EXPECT_EQ(bridge.loop.waiting(), 0u);
    }
}

TEST(WindowDesktop, RevealAndOpenGoToTheSystemSide) {
    Bridge bridge;
    bridge.desktop.reveal_in_file_manager("/tmp/a.xlsx");
    EXPECT_FALSE(bridge.desktop.open_url("mailto:x@example.org").has_value());
    // Both calls land in `rest` and return without the loop running, so neither depends on a job
    // on the window's thread.
    EXPECT_EQ(bridge.rest.calls().size(), 2u);
    EXPECT_TRUE(bridge.boxes.calls().empty());
}

}  // namespace
