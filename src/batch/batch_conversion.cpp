#include "batch/batch_conversion.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>

#include "batch/conversion_chains.hpp"
#include "batch/thread_pool.hpp"
#include "config/log.hpp"
#include "converter/conversion.hpp"
#include "converter/failure_trace.hpp"
#include "converter/output_path.hpp"

namespace batch {

namespace {

struct Completion {
    std::string input;
    bool succeeded = false;
    std::exception_ptr failure;
};

// Finished conversions on their way from the workers to the calling thread.
class CompletionQueue {
  public:
    void push(Completion completion) {
        {
            std::lock_guard lock(mutex_);
            completions_.push_back(std::move(completion));
        }
        ready_.notify_one();
    }

    Completion pop() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !completions_.empty(); });
        Completion completion = std::move(completions_.front());
        completions_.pop_front();
        return completion;
    }

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Completion> completions_;
};

// Inputs that write one workbook run one after another and each replaces the one before; the
// user learns which files that is, since only the last one's workbook remains.
void warn_about_shared_workbooks(const std::vector<std::vector<std::string>>& chains,
                                 const config::ConversionSettings& settings) {
    for (const auto& chain : chains) {
        if (chain.size() < 2) {
            continue;
        }
        std::string inputs;
        for (const auto& input : chain) {
            inputs += (inputs.empty() ? "" : ", ") + input;
        }
        config::log_warning(
            "Mehrere Eingaben ergeben dieselbe Arbeitsmappe; sie werden nacheinander konvertiert "
            "und jede ersetzt die vorige: " +
            inputs + " -> " + converter::output_path_for(chain.front(), settings));
    }
}

config::ConversionSettings batch_settings_from(const config::Settings& config) {
    config::ConversionSettings settings = config::conversion_settings(config);
    settings.auto_open_explorer = false;
    settings.auto_open_file = false;
    return settings;
}

}  // namespace

BatchResult convert_batch_reporting_files(const std::vector<std::string>& file_list,
                                          const config::Settings& config,
                                          const FileFinishedCallback& on_file_finished,
                                          const std::stop_token& stop, size_t thread_count) {
    const config::ConversionSettings settings = batch_settings_from(config);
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
    for (auto& chain : chains) {
        pool.submit([&completions, &settings, &stop, chain = std::move(chain)] {
            for (const auto& input : chain) {
                Completion completion;
                completion.input = input;
                // A stopped batch skips what has not begun; the entry still arrives.
                if (stop.stop_requested()) {
                    completions.push(std::move(completion));
                    continue;
                }
                try {
                    completion.succeeded =
                        converter::run_conversion(input, settings, stop).has_value();
                } catch (...) {
                    completion.failure = std::current_exception();
                }
                completions.push(std::move(completion));
            }
        });
    }

    for (int completed = 1; completed <= total; ++completed) {
        Completion completion = completions.pop();
        if (completion.failure) {
            const std::string cause = converter::failure_message(completion.failure);
            config::log_error("Batch Fehler " + completion.input + ": " + cause);
            config::notify_failure(completion.input + ": " + cause);
        }
        result.push_back({std::move(completion.input), completion.succeeded});
        if (on_file_finished) {
            on_file_finished({completed, total, result.back().input, completion.succeeded});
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
