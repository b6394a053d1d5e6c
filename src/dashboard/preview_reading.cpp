#include "dashboard/preview_reading.hpp"

#include <exception>
#include <system_error>
#include <utility>

#include "converter/failure_cause.hpp"
#include "converter/failure_trace.hpp"
#include "csv/stopped.hpp"
#include "dashboard/interaction.hpp"

namespace dashboard {

PreviewReading::PreviewReading(Interaction& interaction, Reader reader)
    : interaction_(interaction),
      reader_(reader ? std::move(reader) : Reader(read_preview_content)) {}

PreviewReading::~PreviewReading() {
    stop_and_wait();
    alive_.reset();
}

void PreviewReading::start(std::string path, config::ConversionSettings settings, Arrival arrived) {
    retire_all();
    if (closed_) {
        return;
    }
    const std::uint64_t id = ++next_id_;
    awaited_ = id;
    arrived_ = std::move(arrived);
    auto job = [this, id, guard = std::weak_ptr<int>(alive_), reader = reader_,
                path = std::move(path), settings = std::move(settings)](std::stop_token stop) {
        Outcome outcome;
        try {
            outcome.content = reader(path, settings, stop);
        } catch (const csv::ReadStopped&) {
            // Stopped because it no longer counts: nothing to tell.
        } catch (...) {
            outcome.failure = converter::failure_message(std::current_exception());
            outcome.cause = converter::failure_cause(std::current_exception());
        }
        interaction_.deliver([this, id, guard, outcome = std::move(outcome)]() mutable {
            if (!guard.expired()) {
                finished(id, std::move(outcome));
            }
        });
    };
    try {
        reads_.push_back({id, std::jthread(std::move(job))});
    } catch (const std::system_error& failure) {
        awaited_.reset();
        Arrival told = std::move(arrived_);
        told({{}, std::string(failure.what()), std::string(failure.what())});
    }
}

void PreviewReading::drop() {
    retire_all();
}

void PreviewReading::retire_all() {
    awaited_.reset();
    arrived_ = nullptr;
    for (auto& read : reads_) {
        read.thread.request_stop();
    }
}

void PreviewReading::finished(std::uint64_t id, Outcome outcome) {
    for (auto read = reads_.begin(); read != reads_.end(); ++read) {
        if (read->id == id) {
            // Its last step was handing over this event: the join is immediate.
            read->thread.join();
            reads_.erase(read);
            break;
        }
    }
    if (closed_ || awaited_ != id) {
        return;
    }
    awaited_.reset();
    // Taken out first: the listener may start the next read.
    Arrival arrived = std::move(arrived_);
    arrived_ = nullptr;
    arrived(std::move(outcome));
}

void PreviewReading::stop_and_wait() {
    closed_ = true;
    retire_all();
    for (auto& read : reads_) {
        read.thread.join();
    }
    reads_.clear();
}

}  // namespace dashboard
