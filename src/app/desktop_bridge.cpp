#include "app/desktop_bridge.hpp"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

#include "config/log.hpp"

namespace app {

namespace {

void write_to_stderr(const std::string& message, const std::string& title) {
    const std::string line = config::escape_control_characters(title + ": " + message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

// One box on its way to the window's thread. `taken` is set by whoever acts on it first: the
// window (shows it) or close() (releases its waiter); `done` wakes the waiting thread.
struct Request {
    std::string message;
    std::string title;
    bool taken = false;
    bool done = false;
};

struct WindowDesktop::Shared {
    std::mutex mutex;
    std::condition_variable finished;
    bool closed = false;
    std::vector<std::shared_ptr<Request>> pending;
};

WindowDesktop::WindowDesktop(ShowBox show_box, Post post, platform::Desktop& rest)
    : shared_(std::make_shared<Shared>()),
      show_box_(std::move(show_box)),
      post_(std::move(post)),
      rest_(rest),
      window_thread_(std::this_thread::get_id()) {}

WindowDesktop::~WindowDesktop() {
    close();
}

void WindowDesktop::show_error_box(const std::string& message, const std::string& title) {
    if (std::this_thread::get_id() == window_thread_) {
        {
            std::lock_guard lock(shared_->mutex);
            if (shared_->closed) {
                write_to_stderr(message, title);
                return;
            }
        }
        show_box_(message, title);
        return;
    }

    auto request = std::make_shared<Request>(Request{message, title});
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->closed) {
            write_to_stderr(message, title);
            return;
        }
        shared_->pending.push_back(request);
    }
    post_([shared = shared_, show_box = show_box_, request] {
        {
            std::lock_guard lock(shared->mutex);
            if (request->taken) {
                return;
            }
            request->taken = true;
        }
        show_box(request->message, request->title);
        {
            std::lock_guard lock(shared->mutex);
            request->done = true;
            std::erase(shared->pending, request);
        }
        shared->finished.notify_all();
    });
    std::unique_lock lock(shared_->mutex);
    shared_->finished.wait(lock, [&] { return request->done; });
}

void WindowDesktop::close() {
    std::vector<std::shared_ptr<Request>> released;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->closed = true;
        // Boxes the window has not begun to show are released; one it shows right now ends with
        // the user's answer (close() runs on the window's thread, so that cannot be the case).
        for (auto& request : shared_->pending) {
            if (!request->taken) {
                request->taken = true;
                request->done = true;
                released.push_back(request);
            }
        }
        std::erase_if(shared_->pending, [](const auto& request) { return request->done; });
    }
    shared_->finished.notify_all();
    for (const auto& request : released) {
        write_to_stderr(request->message, request->title);
    }
}

void WindowDesktop::reveal_in_file_manager(const std::string& absolute_path) {
    rest_.reveal_in_file_manager(absolute_path);
}

std::optional<std::string> WindowDesktop::open_with_default_program(const std::string& path) {
    return rest_.open_with_default_program(path);
}

std::optional<std::string> WindowDesktop::open_url(const std::string& url) {
    return rest_.open_url(url);
}

}  // namespace app
