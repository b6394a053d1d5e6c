// A Desktop for tests: records every call in order and never shows, starts or blocks anything.
// Failures of open_with_default_program / open_url can be simulated.
// Thread-safe: calls from several threads are recorded whole, in the order they arrive.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.hpp"

namespace test_support {

class RecordingDesktop : public platform::Desktop {
  public:
    enum class Kind { ErrorBox, Reveal, Open, Url };

    struct Call {
        Kind kind;
        std::string text;   // message, path or link
        std::string title;  // error boxes only
        bool operator==(const Call&) const = default;
    };

    void show_error_box(const std::string& message, const std::string& title) override;
    void reveal_in_file_manager(const std::string& absolute_path) override;
    std::optional<std::string> open_with_default_program(const std::string& path) override;
    std::optional<std::string> open_url(const std::string& url) override;

    // From now on opening files and links fails with this message (nullopt: succeeds again).
    void fail_openings_with(std::optional<std::string> message);

    std::vector<Call> calls() const;
    void clear();

  private:
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::optional<std::string> opening_failure_;
};

}  // namespace test_support
