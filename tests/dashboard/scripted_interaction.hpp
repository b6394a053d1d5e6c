// The dashboard's interaction for tests: boxes are recorded instead of shown, pickers return
// answers given in advance (a missing answer fails the test), links are recorded, and delivered
// events wait in a queue until the test runs them on its own thread, as a front end would.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dashboard/interaction.hpp"

namespace dashboard_test {

class ScriptedInteraction : public dashboard::Interaction {
  public:
    struct Box {
        dashboard::BoxKind kind;
        std::string title;
        std::string text;
    };

    void show_box(dashboard::BoxKind kind, const std::string& title,
                  const std::string& text) override {
        boxes.push_back({kind, title, text});
    }
    std::optional<std::string> pick_file(const std::vector<dashboard::FileFilter>& f) override {
        filters.push_back(f);
        return next_answer();
    }
    std::vector<std::string> pick_files(const std::vector<dashboard::FileFilter>& f) override {
        filters.push_back(f);
        if (file_lists.empty()) {
            ADD_FAILURE() << "a picker opened without a prepared answer";
            return {};
        }
        auto answer = file_lists.front();
        file_lists.pop_front();
        return answer;
    }
    std::optional<std::string> pick_folder(dashboard::FolderUse use) override {
        folder_uses.push_back(use);
        return next_answer();
    }
    bool ask(const std::string& title, const std::string& text, const std::string& yes,
             const std::string& no) override {
        questions.push_back({title, text, yes, no});
        if (replies.empty()) {
            ADD_FAILURE() << "a question came without a prepared reply: " << text;
            return false;
        }
        const bool reply = replies.front();
        replies.pop_front();
        return reply;
    }
    std::optional<std::string> pick_save_file(const std::vector<dashboard::FileFilter>& f,
                                              const std::string& suffix) override {
        filters.push_back(f);
        suffixes.push_back(suffix);
        return next_answer();
    }
    void open_link(const std::string& link) override { links.push_back(link); }

    void deliver(std::function<void()> event) override {
        {
            std::lock_guard lock(mutex_);
            events_.push_back(std::move(event));
            ++delivered_;
        }
        arrived_.notify_all();
    }

    std::size_t delivered() {
        std::lock_guard lock(mutex_);
        return delivered_;
    }
    // Waits until `count` events have been delivered since the start (or 10 s pass).
    bool wait_for_deliveries(std::size_t count) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return delivered_ >= count; });
    }
    // Runs the events delivered so far, as the front end's next turn of its event loop would.
    void run_pending_events() {
        std::deque<std::function<void()>> pending;
        {
            std::lock_guard lock(mutex_);
            pending.swap(events_);
        }
        for (auto& event : pending) {
            event();
        }
    }

    // Runs delivered events on the test's thread until `done` holds (or 10 s pass); returns done.
    bool run_events_until(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            std::function<void()> event;
            {
                std::unique_lock lock(mutex_);
                if (!arrived_.wait_until(lock, deadline, [this] { return !events_.empty(); })) {
                    return done();
                }
                event = std::move(events_.front());
                events_.pop_front();
            }
            event();
        }
        return true;
    }

    // nullopt: the picker is cancelled.
    void answer(std::optional<std::string> next) { answers.push_back(std::move(next)); }
    void answer_files(std::vector<std::string> next) { file_lists.push_back(std::move(next)); }

    struct Question {
        std::string title;
        std::string text;
        std::string yes;
        std::string no;
    };

    // true: the question is answered yes.
    void reply(bool yes) { replies.push_back(yes); }

    std::vector<Box> boxes;
    std::vector<Question> questions;
    std::vector<dashboard::FolderUse> folder_uses;
    std::vector<std::vector<dashboard::FileFilter>> filters;
    std::vector<std::string> suffixes;
    std::vector<std::string> links;

  private:
    std::optional<std::string> next_answer() {
        if (answers.empty()) {
            ADD_FAILURE() << "a picker opened without a prepared answer";
            return std::nullopt;
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<std::optional<std::string>> answers;
    std::deque<bool> replies;
    std::deque<std::vector<std::string>> file_lists;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> events_;
    std::size_t delivered_ = 0;
};

}  // namespace dashboard_test
