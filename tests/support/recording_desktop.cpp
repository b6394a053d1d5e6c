/*
 * Turns desktop requests into entries of one list that a test reads back. Each override appends
 * its entry under the mutex, and the two opening calls return the preset failure message under the
 * same lock. An opening set to fail is still recorded.
 */
#include "support/recording_desktop.hpp"

namespace test_support {

void RecordingDesktop::show_error_box(const std::string& message, const std::string& title) {
    std::lock_guard lock(mutex_);
    calls_.push_back({Kind::ErrorBox, message, title});
}

void RecordingDesktop::reveal_in_file_manager(const std::string& absolute_path) {
    std::lock_guard lock(mutex_);
    calls_.push_back({Kind::Reveal, absolute_path, {}});
}

std::optional<std::string> RecordingDesktop::open_with_default_program(const std::string& path) {
    std::lock_guard lock(mutex_);
    calls_.push_back({Kind::Open, path, {}});
    return opening_failure_;
}

std::optional<std::string> RecordingDesktop::open_url(const std::string& url) {
    std::lock_guard lock(mutex_);
    calls_.push_back({Kind::Url, url, {}});
    return opening_failure_;
}

void RecordingDesktop::fail_openings_with(std::optional<std::string> message) {
    std::lock_guard lock(mutex_);
    opening_failure_ = std::move(message);
}

std::vector<RecordingDesktop::Call> RecordingDesktop::calls() const {
    std::lock_guard lock(mutex_);
    // Copied while the lock is held, so later calls cannot change the caller's list.
    return calls_;
}

void RecordingDesktop::clear() {
    std::lock_guard lock(mutex_);
    // A failure set by fail_openings_with stays in force.
    calls_.clear();
}

}  // namespace test_support
