#include "batch/batch_conversion.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "batch/conversion_chains.hpp"
#include "batch/thread_pool.hpp"
#include "config/log.hpp"
#include "converter/conversion.hpp"
#include "converter/failure_trace.hpp"
#include "converter/output_path.hpp"
#include "xlsx/workbook.hpp"

namespace batch {

namespace {

struct Completion {
    std::string input;
    bool succeeded = false;
    std::string cause;  // of a failure
    std::size_t sheets = 0;
    std::exception_ptr failure;
    // A conversion whose workbook is written but not yet at its path: the calling thread closes
    // it together with the others that arrived meanwhile, then finishes it.
    std::unique_ptr<converter::ConversionRun> prepared;
};

// At most this many written workbooks wait for their close at a time; each holds its open file.
constexpr std::size_t MAX_PREPARED_WAITING = 64;

// Finished conversions on their way from the workers to the calling thread, which takes all
// that have arrived at once.
class CompletionQueue {
  public:
    void push(Completion completion) {
        std::unique_lock lock(mutex_);
        if (completion.prepared) {
            // The calling thread runs jobs itself when the pool has no threads; it must not wait
            // for itself.
            room_.wait(lock, [this] {
                return prepared_waiting_ < MAX_PREPARED_WAITING || !waiting_allowed_ ||
                       std::this_thread::get_id() == consumer_;
            });
            ++prepared_waiting_;
        }
        completions_.push_back(std::move(completion));
        lock.unlock();
        ready_.notify_one();
    }

    std::vector<Completion> pop_all() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !completions_.empty(); });
        std::vector<Completion> taken(std::make_move_iterator(completions_.begin()),
                                      std::make_move_iterator(completions_.end()));
        completions_.clear();
        return taken;
    }

    // The calling thread is done with `count` prepared conversions it took.
    void release(std::size_t count) {
        {
            std::lock_guard lock(mutex_);
            prepared_waiting_ -= count;
        }
        room_.notify_all();
    }

    // From now on no worker waits for room (the calling thread stops taking).
    void stop_waiting() {
        {
            std::lock_guard lock(mutex_);
            waiting_allowed_ = false;
        }
        room_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable room_;
    std::deque<Completion> completions_;
    std::size_t prepared_waiting_ = 0;
    bool waiting_allowed_ = true;
    const std::thread::id consumer_ = std::this_thread::get_id();
};

// Closes the written workbooks among `completions` together, then finishes their conversions.
void close_and_finish(std::vector<Completion>& completions, const std::stop_token& stop,
                      const BatchStages& stages) {
    std::vector<xlsx::Workbook*> books;
    std::vector<std::string> inputs;
    for (const auto& completion : completions) {
        if (completion.prepared) {
            books.push_back(&completion.prepared->workbook());
            inputs.push_back(completion.input);
        }
    }
    if (!books.empty() && stages.closing)
        stages.closing(inputs);
    // Once stopped, the workbooks not yet at their paths never appear (finish removes them).
    if (!books.empty() && !stop.stop_requested())
        xlsx::Workbook::close_together(books);
    for (auto& completion : completions) {
        if (!completion.prepared)
            continue;
        try {
            completion.succeeded = completion.prepared->finish().has_value();
            completion.cause = completion.prepared->failure_cause();
            if (completion.succeeded)
                completion.sheets = completion.prepared->sheet_count();
        } catch (...) {
            completion.failure = std::current_exception();
        }
        completion.prepared.reset();
    }
}

config::ConversionSettings batch_settings_from(config::ConversionSettings settings) {
    settings.auto_open_explorer = false;
    settings.auto_open_file = false;
    return settings;
}

}  // namespace

BatchResult convert_batch_reporting_files(const std::vector<std::string>& file_list,
                                          const config::Settings& config,
                                          const FileFinishedCallback& on_file_finished,
                                          const std::stop_token& stop, size_t thread_count,
                                          const BatchStages& stages) {
    return convert_batch_reporting_files(file_list, config::conversion_settings(config),
                                         on_file_finished, stop, thread_count, stages);
}

BatchResult convert_batch_reporting_files(const std::vector<std::string>& file_list,
                                          const config::ConversionSettings& run_settings,
                                          const FileFinishedCallback& on_file_finished,
                                          const std::stop_token& stop, size_t thread_count,
                                          const BatchStages& stages) {
    const config::ConversionSettings settings = batch_settings_from(run_settings);
    if (!file_list.empty()) {
        converter::warn_if_output_directory_unusable(settings);
    }
    auto chains = plan_conversion_chains(file_list, settings);
    warn_about_shared_workbooks(chains, settings);
    size_t input_count = 0;
    for (const auto& chain : chains) {
        input_count += chain.size();
    }
    const int total = static_cast<int>(input_count);

    BatchResult result;
    result.reserve(input_count);
    if (chains.empty()) {
        return result;
    }

    // Declared before the pool, so that it outlives the workers even when a callback throws.
    CompletionQueue completions;
    ThreadPool pool(
        std::min(thread_count > 0 ? thread_count : ThreadPool::default_size(), chains.size()));
    // However this function ends, no worker is left waiting for room before the pool joins them.
    struct Unblock {
        CompletionQueue& queue;
        ~Unblock() { queue.stop_waiting(); }
    } unblock{completions};
    for (auto& chain : chains) {
        pool.submit([&completions, &settings, &stop, &stages, chain = std::move(chain)] {
            for (const auto& input : chain) {
                Completion completion;
                completion.input = input;
                // A stopped batch skips what has not begun; the entry still arrives.
                if (stop.stop_requested()) {
                    completions.push(std::move(completion));
                    continue;
                }
                try {
                    auto run = std::make_unique<converter::ConversionRun>(input, settings, stop);
                    if (run->prepare())
                        completion.prepared = std::move(run);
                    else
                        completion.cause = run->failure_cause();
                } catch (...) {
                    completion.failure = std::current_exception();
                }
                if (stages.written)
                    stages.written(input);
                completions.push(std::move(completion));
            }
        });
    }

    for (int completed = 0; completed < total;) {
        std::vector<Completion> arrived = completions.pop_all();
        const auto prepared = static_cast<std::size_t>(
            std::count_if(arrived.begin(), arrived.end(),
                          [](const Completion& c) { return c.prepared != nullptr; }));
        close_and_finish(arrived, stop, stages);
        completions.release(prepared);
        for (auto& completion : arrived) {
            ++completed;
            if (completion.failure) {
                completion.cause = converter::failure_message(completion.failure);
                config::log_error("Batch Fehler " + completion.input + ": " + completion.cause);
                config::notify_failure(completion.input + ": " + completion.cause);
            }
            result.push_back({std::move(completion.input), completion.succeeded,
                              std::move(completion.cause), completion.sheets});
            if (on_file_finished) {
                const FileResult& file = result.back();
                on_file_finished({completed, total, file.input, file.succeeded, file.cause});
            }
        }
    }
    pool.shut_down();
    return result;
}

BatchResult convert_batch(const std::vector<std::string>& file_list, const config::Settings& config,
                          const ProgressCallback& progress_callback, const std::stop_token& stop) {
    FileFinishedCallback on_file_finished;
    if (progress_callback) {
        on_file_finished = [&progress_callback](const FinishedFile& file) {
            progress_callback(file.completed, file.total);
        };
    }
    return convert_batch_reporting_files(file_list, config, on_file_finished, stop);
}

}  // namespace batch
