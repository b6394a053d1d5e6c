// The single view's preview read beside the window: each read runs on a thread of its own with
// the path and a copy of the settings, and its outcome arrives through an event delivered on the
// front end's thread. Only the newest read counts: starting another (or dropping) makes the one
// under way stale, asks it to stop, and its outcome never arrives. A read ends at a stop request
// at the latest after the piece of the file it is reading (a preview reads a few pieces at most).
//
// Front-end thread only. stop_and_wait() (also run by the destructor) asks every read to stop
// and joins them; nothing arrives after it, and later reads are not started.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "config/conversion_settings.hpp"
#include "dashboard/preview_content.hpp"

namespace dashboard {

class Interaction;

class PreviewReading {
  public:
    // Reads one file's preview; runs on the read's thread. read_preview_content unless a test
    // or a benchmark gives its own.
    using Reader = std::function<PreviewContent(const std::string& path,
                                                const config::ConversionSettings& settings,
                                                const std::stop_token& stop)>;
    struct Outcome {
        PreviewContent content;
        // The message of the failure when the file could not be read.
        std::optional<std::string> failure;
        // Its cause, without the file's name (for the line under the preview's title).
        std::string cause;
    };
    using Arrival = std::function<void(Outcome)>;

    PreviewReading(Interaction& interaction, Reader reader = {});
    ~PreviewReading();
    PreviewReading(const PreviewReading&) = delete;
    PreviewReading& operator=(const PreviewReading&) = delete;

    // Reads `path` in the background; `arrived` gets the outcome unless a newer start() or drop()
    // comes first. When no thread can be started, the outcome is the failure to start it, at once.
    void start(std::string path, config::ConversionSettings settings, Arrival arrived);
    // No outcome is awaited any more.
    void drop();
    // An outcome is awaited.
    bool reading() const { return awaited_.has_value(); }

    void stop_and_wait();

  private:
    struct Read {
        std::uint64_t id;
        std::jthread thread;
    };
    void finished(std::uint64_t id, Outcome outcome);
    void retire_all();

    Interaction& interaction_;
    Reader reader_;
    std::list<Read> reads_;  // started and not yet joined; the last one may be awaited
    std::uint64_t next_id_ = 0;
    std::optional<std::uint64_t> awaited_;
    Arrival arrived_;
    bool closed_ = false;
    // Events still queued when this goes find it gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace dashboard
