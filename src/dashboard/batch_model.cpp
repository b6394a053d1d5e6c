#include "dashboard/batch_model.hpp"

#include <algorithm>
#include <exception>
#include <memory>
#include <unordered_set>

#include <fmt/format.h>

#include "config/log.hpp"
#include "config/paths.hpp"
#include "dashboard/interaction.hpp"
#include "dashboard/spread_tables_text.hpp"
#include "dashboard/window_model.hpp"

namespace dashboard {

namespace {

batch::BatchResult convert(const std::vector<std::string>& inputs,
                           const config::ConversionSettings& settings,
                           const batch::FileFinishedCallback& on_file_finished,
                           const std::stop_token& stop) {
    return batch::convert_batch_reporting_files(inputs, settings, on_file_finished, stop);
}

// Why a file was not converted, as the terminal's line about it says; empty for a file the
// run stopped before.
std::string cause_of(const batch::FileResult& file) {
    return file.cause;
}

}  // namespace

std::vector<std::string> failed_file_lines(const WindowModel& window,
                                           const batch::BatchResult& results, std::size_t limit) {
    std::vector<std::string> lines;
    std::size_t failed = 0;
    for (const auto& file : results) {
        if (file.succeeded) {
            continue;
        }
        ++failed;
        if (lines.size() < limit) {
            const std::string cause = window.engine_text(cause_of(file));
            const std::string name = config::file_name_utf8(file.input);
            lines.push_back(cause.empty() ? name : name + ": " + cause);
        }
    }
    if (failed > lines.size()) {
        lines.push_back(window.tr("msg_batch_more", {std::to_string(failed - lines.size())}));
    }
    return lines;
}

BatchModel::BatchModel(WindowModel& window, Engine engine)
    : window_(window), engine_(engine ? std::move(engine) : Engine(convert)), list_(window) {
    list_.on_changed([this] { list_edited(); });
}

std::optional<EntryMark> BatchModel::mark_of(const std::string& entry) const {
    const auto found = marks_.find(entry);
    if (found == marks_.end()) {
        return std::nullopt;
    }
    const Outcome& outcome = found->second;
    if (outcome.converted) {
        return EntryMark{true, window_.tr("mark_converted")};
    }
    return EntryMark{false, outcome.cause.empty()
                                ? window_.tr("mark_failed_unknown")
                                : window_.tr("mark_failed", {window_.engine_text(outcome.cause)})};
}

void BatchModel::list_edited() {
    edited_during_run_ = running_;
    if (marks_.empty() && progress_line_.empty()) {
        return;
    }
    marks_.clear();
    progress_line_.clear();
    notify();
}

void BatchModel::mark(const std::string& input, bool converted, const std::string& cause) {
    // A file the run stopped before has no cause and gets no mark: it was not tried.
    if (converted || !cause.empty()) {
        marks_[input] = {converted, cause};
    }
}

BatchModel::~BatchModel() {
    run_.stop_and_wait();
}

void BatchModel::clear() {
    list_.clear();
    progress_ = 0.0;
    progress_line_.clear();
    notify();
}

void BatchModel::cancel() {
    if (running_) {
        run_.request_stop();
    }
}

void BatchModel::run() {
    if (running_) {
        return;
    }
    std::vector<std::string> inputs = list_.entries();
    if (inputs.empty()) {
        window_.interaction().warning(window_.tr("info"), window_.tr("msg_add_files"));
        return;
    }
    if (!window_.save()) {
        return;
    }
    // The run's own copy, taken now: the window goes on changing its settings meanwhile.
    config::ConversionSettings settings = window_.conversion_settings();
    settings.show_error_box = false;
    running_ = true;
    edited_during_run_ = false;
    marks_.clear();
    show_progress(0, static_cast<int>(inputs.size()), inputs.front());
    Interaction& interaction = window_.interaction();
    try {
        run_.start([this, &interaction, inputs = std::move(inputs),
                    settings](const std::stop_token& stop) {
            const std::size_t listed = inputs.size();
            try {
                // The file named is the first listed one not finished yet: the workers take
                // the list in order.
                std::size_t next_unfinished = 0;
                std::unordered_set<std::string> finished;
                const auto on_file_finished = [&](const batch::FinishedFile& file) {
                    finished.insert(file.input);
                    while (next_unfinished < inputs.size() &&
                           finished.contains(inputs[next_unfinished])) {
                        ++next_unfinished;
                    }
                    const std::string& current =
                        next_unfinished < inputs.size() ? inputs[next_unfinished] : file.input;
                    interaction.deliver([this, completed = file.completed, total = file.total,
                                         current, input = file.input, converted = file.succeeded,
                                         cause = file.cause] {
                        mark(input, converted, cause);
                        show_progress(completed, total, current);
                    });
                };
                auto results = std::make_shared<batch::BatchResult>(
                    engine_(inputs, settings, on_file_finished, stop));
                const bool stopped = stop.stop_requested();
                interaction.deliver(
                    [this, results, listed, stopped] { finish(*results, listed, stopped); });
            } catch (const std::exception& failure) {
                config::log_error(
                    fmt::format("Batch-Verarbeitung abgebrochen: {}", failure.what()));
                interaction.deliver(
                    [this, message = std::string(failure.what())] { fail(message); });
            }
        });
    } catch (const std::exception& failure) {
        config::log_error(fmt::format("Batch-Verarbeitung abgebrochen: {}", failure.what()));
        fail(failure.what());
    }
}

void BatchModel::show_progress(int completed, int total, const std::string& current) {
    progress_ = total > 0 ? double(completed) / total : 0.0;
    progress_line_ = window_.tr("label_progress", {std::to_string(completed), std::to_string(total),
                                                   config::file_name_utf8(current)});
    notify();
}

void BatchModel::finish(const batch::BatchResult& results, std::size_t listed, bool stopped) {
    // Files whose end was not reported one by one get their marks now, unless the list was
    // edited meanwhile (which cleared the marks of this run).
    if (!edited_during_run_) {
        for (const auto& file : results) {
            if (!marks_.contains(file.input)) {
                mark(file.input, file.succeeded, file.cause);
            }
        }
    }
    const auto converted =
        std::count_if(results.begin(), results.end(),
                      [](const batch::FileResult& file) { return file.succeeded; });
    const std::string counts[] = {std::to_string(converted), std::to_string(listed)};
    std::string text;
    if (stopped) {
        text = window_.tr("msg_batch_stopped", {counts[0], counts[1]});
    } else {
        text = window_.tr("msg_batch_done", {counts[0], counts[1]});
        std::vector<batch::SpreadTable> spread;
        for (const auto& file : results) {
            if (file.succeeded && file.sheets > 1) {
                spread.push_back({file.input, file.sheets});
            }
        }
        text += spread_tables_text(window_, spread);
        const std::vector<std::string> failed = failed_file_lines(window_, results);
        if (!failed.empty()) {
            text += "\n\n" + window_.tr("msg_batch_failed_list");
            for (const auto& line : failed) {
                text += "\n" + line;
            }
        }
    }
    // The box comes first; the run counts as over once it is dismissed.
    window_.interaction().information(window_.tr("done"), text);
    running_ = false;
    notify();
}

void BatchModel::fail(const std::string& message) {
    window_.interaction().error(window_.tr("error"), window_.tr("err_batch_failed", {message}));
    running_ = false;
    notify();
}

void BatchModel::notify() {
    for (const auto& listener : listeners_) {
        listener();
    }
}

}  // namespace dashboard
