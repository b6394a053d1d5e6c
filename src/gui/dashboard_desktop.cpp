#include "gui/dashboard_desktop.hpp"

#include <algorithm>
#include <cstdio>
#include <thread>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "gui/dialogs.hpp"
#include "gui/plain_text.hpp"

namespace gui {

DashboardDesktop::DashboardDesktop(QWidget& window, Dialogs& dialogs, platform::Desktop& files)
    : state_(std::make_shared<State>()), files_(files) {
    state_->window = &window;
    state_->dialogs = &dialogs;
}

DashboardDesktop::~DashboardDesktop() {
    end_of_window();
}

void DashboardDesktop::write_to_stderr(const std::string& message, const std::string& title) {
    const std::string line = title + ": " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void DashboardDesktop::show_on_window(const std::shared_ptr<State>& state,
                                      const std::shared_ptr<Request>& request) {
    {
        std::lock_guard lock(state->mutex);
        if (request->answered) {
            return;
        }
    }
    if (state->window) {
        state->dialogs->error(state->window, qtext(request->title), qtext(request->message));
    } else {
        write_to_stderr(request->message, request->title);
    }
    std::lock_guard lock(state->mutex);
    if (!request->answered) {
        request->answered = true;
        auto& waiting = state->waiting;
        waiting.erase(std::remove(waiting.begin(), waiting.end(), request), waiting.end());
        request->shown.set_value();
    }
}

void DashboardDesktop::show_error_box(const std::string& message, const std::string& title) {
    auto request = std::make_shared<Request>();
    request->message = message;
    request->title = title;
    std::future<void> shown = request->shown.get_future();
    QWidget* window = nullptr;
    {
        std::lock_guard lock(state_->mutex);
        window = state_->window;
        if (state_->ending || !window) {
            write_to_stderr(message, title);
            return;
        }
        if (QThread::currentThread() != window->thread()) {
            state_->waiting.push_back(request);
        } else {
            window = nullptr;  // shown right here
        }
    }
    if (!window) {
        show_on_window(state_, request);
        return;
    }
    QMetaObject::invokeMethod(
        window, [state = state_, request] { show_on_window(state, request); },
        Qt::QueuedConnection);
    shown.wait();
}

void DashboardDesktop::end_of_window() {
    std::vector<std::shared_ptr<Request>> released;
    {
        std::lock_guard lock(state_->mutex);
        state_->ending = true;
        released.swap(state_->waiting);
        for (auto& request : released) {
            request->answered = true;
        }
    }
    for (auto& request : released) {
        write_to_stderr(request->message, request->title);
        request->shown.set_value();
    }
}

void DashboardDesktop::reveal_in_file_manager(const std::string& absolute_path) {
    files_.reveal_in_file_manager(absolute_path);
}

std::optional<std::string> DashboardDesktop::open_with_default_program(const std::string& path) {
    return files_.open_with_default_program(path);
}

std::optional<std::string> DashboardDesktop::open_url(const std::string& url) {
    return files_.open_url(url);
}

}  // namespace gui
