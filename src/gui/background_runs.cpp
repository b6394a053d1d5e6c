#include "gui/background_runs.hpp"

#include <QMetaObject>
#include <QObject>

namespace gui {

BackgroundRuns::~BackgroundRuns() {
    request_stop();
    wait();
}

void BackgroundRuns::start(QObject* context, Job job) {
    join_finished();
    // Qt drops events posted to an object once it is deleted; the runs are joined before the
    // window's widgets go, so posting itself never meets a dying object.
    Post post = [context](std::function<void()> callback) {
        QMetaObject::invokeMethod(context, std::move(callback), Qt::QueuedConnection);
    };
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread(
        [job = std::move(job), post = std::move(post), finished](const std::stop_token& stop) {
            job(stop, post);
            finished->store(true);
        });
    runs_.push_back({std::move(thread), std::move(finished)});
}

void BackgroundRuns::request_stop() {
    for (auto& run : runs_) {
        run.thread.request_stop();
    }
}

void BackgroundRuns::wait() {
    for (auto& run : runs_) {
        if (run.thread.joinable()) {
            run.thread.join();
        }
    }
    runs_.clear();
}

int BackgroundRuns::running() const {
    int count = 0;
    for (const auto& run : runs_) {
        count += run.finished->load() ? 0 : 1;
    }
    return count;
}

void BackgroundRuns::join_finished() {
    std::erase_if(runs_, [](Run& run) {
        if (!run.finished->load()) {
            return false;
        }
        run.thread.join();
        return true;
    });
}

}  // namespace gui
