// A preview reader for tests that holds each read until the test lets it go, then reads the file
// for real. Reads are numbered in the order they begin (from 1) and remember the path and the
// settings they were given.
//
// A held read either heeds a stop request (it ends at once with csv::ReadStopped, as the reader
// does between two pieces of a file) or does not (as a system call on a share that does not
// answer): then it stays held until let go and reads without a stop token.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "csv/stopped.hpp"
#include "dashboard/preview_reading.hpp"

namespace test_support {

class HeldPreviewReader {
  public:
    struct Call {
        std::string path;
        std::optional<char> delimiter;
    };

    explicit HeldPreviewReader(bool heeds_stop = true) : heeds_stop_(heeds_stop) {}

    dashboard::PreviewReading::Reader reader() {
        return [this](const std::string& path, const config::ConversionSettings& settings,
                      const std::stop_token& stop) { return read(path, settings, stop); };
    }

    // Waits until `count` reads have begun (or 10 s pass).
    bool wait_for_reads(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return calls_.size() >= count; });
    }
    void let_go(std::size_t number) {
        {
            std::lock_guard lock(mutex_);
            let_go_.insert(number);
        }
        changed_.notify_all();
    }
    // This read and every later one.
    void let_all_go() {
        {
            std::lock_guard lock(mutex_);
            all_go_ = true;
        }
        changed_.notify_all();
    }
    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // Reads that have given their rows or thrown.
    std::size_t ended() const {
        std::lock_guard lock(mutex_);
        return ended_;
    }

  private:
    dashboard::PreviewContent read(const std::string& path,
                                   const config::ConversionSettings& settings,
                                   const std::stop_token& stop) {
        {
            std::unique_lock lock(mutex_);
            calls_.push_back({path, settings.delimiter});
            const std::size_t number = calls_.size();
            changed_.notify_all();
            const auto free = [&] { return all_go_ || let_go_.count(number) > 0; };
            if (heeds_stop_) {
                if (!changed_.wait(lock, stop, free)) {
                    ++ended_;
                    throw csv::ReadStopped();
                }
            } else {
                changed_.wait(lock, free);
            }
        }
        struct Ended {
            HeldPreviewReader& reader;
            ~Ended() {
                std::lock_guard lock(reader.mutex_);
                ++reader.ended_;
            }
        } ended{*this};
        return dashboard::read_preview_content(path, settings,
                                               heeds_stop_ ? stop : std::stop_token());
    }

    const bool heeds_stop_;
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    std::vector<Call> calls_;
    std::set<std::size_t> let_go_;
    bool all_go_ = false;
    std::size_t ended_ = 0;
};

}  // namespace test_support
