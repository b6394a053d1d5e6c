#include "dashboard/merge_model.hpp"

#include <exception>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "batch/merge_append.hpp"
#include "batch/merge_tabs.hpp"
#include "batch/merge_target.hpp"
#include "config/log.hpp"
#include "config/paths.hpp"
#include "dashboard/interaction.hpp"
#include "dashboard/merge_target.hpp"
#include "dashboard/spread_tables_text.hpp"
#include "dashboard/window_model.hpp"

namespace dashboard {

namespace fs = std::filesystem;

namespace {

std::optional<batch::MergedWorkbook> merge_files(bool append,
                                                 const std::vector<std::string>& inputs,
                                                 const std::string& target,
                                                 const config::ConversionSettings& settings,
                                                 const batch::ProgressCallback& progress,
                                                 const std::stop_token& stop) {
    std::vector<batch::SpreadTable> spread;
    const std::optional<std::string> written =
        append ? batch::merge_append(inputs, target, settings, progress, stop, &spread)
               : batch::merge_to_tabs(inputs, target, settings, progress, stop, &spread);
    if (!written) {
        return std::nullopt;
    }
    return batch::MergedWorkbook(*written, std::move(spread));
}

}  // namespace

MergeModel::MergeModel(WindowModel& window, Engine engine)
    : window_(window), engine_(engine ? std::move(engine) : Engine(merge_files)), list_(window) {}

MergeModel::~MergeModel() {
    run_.stop_and_wait();
}

void MergeModel::set_mode(std::string mode) {
    mode_ = std::move(mode);
    notify();
}

void MergeModel::set_target(std::string target) {
    target_ = std::move(target);
    confirmed_target_.clear();
    notify();
}

void MergeModel::browse_target() {
    if (auto chosen = window_.interaction().pick_save_file({{"Excel", "*.xlsx"}}, "xlsx");
        chosen && !chosen->empty()) {
        set_target(std::move(*chosen));
        // The save dialog asked before it gave a file that exists.
        confirmed_target_ = target_;
    }
}

bool MergeModel::may_replace(const std::string& target) {
    std::error_code error;
    const auto path = config::path_from_utf8(target);
    if (!fs::exists(path, error) || fs::is_directory(path, error) || target_ == confirmed_target_) {
        return true;
    }
    return window_.interaction().ask(window_.tr("info"), window_.tr("msg_merge_replace", {target}),
                                     window_.tr("btn_yes"), window_.tr("btn_no"));
}

void MergeModel::cancel() {
    if (running_) {
        run_.request_stop();
    }
}

void MergeModel::run() {
    if (running_) {
        return;
    }
    std::vector<std::string> inputs = list_.entries();
    Interaction& interaction = window_.interaction();
    if (inputs.size() < 2) {
        interaction.warning(window_.tr("info"), window_.tr("msg_merge_min"));
        return;
    }
    if (target_.empty()) {
        interaction.warning(window_.tr("info"), window_.tr("msg_merge_target"));
        return;
    }
    // A name typed without an extension is a workbook's name: the entry shows the file written.
    if (const std::string completed = batch::merge_target_file(target_).path;
        completed != target_) {
        set_target(completed);
    }
    // Resolved here, once: the run's thread and the result box use the same path whatever the
    // working directory does meanwhile.
    std::string target = absolute_target(target_);
    if (const std::string input = input_named_by(target, inputs); !input.empty()) {
        interaction.error(window_.tr("error"), window_.tr("err_merge_target_is_input", {input}));
        return;
    }
    // A typed name of a file that exists replaces it only when the user says so, as the save
    // dialog asks.
    if (!may_replace(target)) {
        return;
    }
    if (!window_.save()) {
        return;
    }
    const bool append = mode_ != "tabs";
    const config::ConversionSettings settings = window_.conversion_settings();
    running_ = true;
    progress_ = 0.0;
    notify();
    try {
        run_.start([this, &interaction, inputs = std::move(inputs), target = std::move(target),
                    append, settings](const std::stop_token& stop) {
            try {
                const batch::ProgressCallback progress = [this, &interaction](int completed,
                                                                              int total) {
                    const double fraction = total > 0 ? double(completed) / total : 0.0;
                    interaction.deliver([this, fraction] { show_progress(fraction); });
                };
                const auto merged = engine_(append, inputs, target, settings, progress, stop);
                const bool stopped = stop.stop_requested();
                interaction.deliver([this, merged, stopped] { finish(merged, stopped); });
            } catch (const std::exception& failure) {
                config::log_error(fmt::format("Zusammenführen abgebrochen: {}", failure.what()));
                interaction.deliver(
                    [this, message = std::string(failure.what())] { fail(message); });
            }
        });
    } catch (const std::exception& failure) {
        config::log_error(fmt::format("Zusammenführen abgebrochen: {}", failure.what()));
        fail(failure.what());
    }
}

void MergeModel::show_progress(double fraction) {
    progress_ = fraction;
    notify();
}

void MergeModel::finish(const std::optional<batch::MergedWorkbook>& merged, bool stopped) {
    // The box comes while the bar still shows; the run counts as over once it is dismissed.
    if (stopped) {
        window_.interaction().information(window_.tr("info"), window_.tr("msg_merge_stopped"));
    } else if (merged) {
        window_.interaction().information(window_.tr("done"),
                                          window_.tr("msg_merge_done", {merged->path}) +
                                              spread_tables_text(window_, merged->spread));
    }
    running_ = false;
    notify();
}

void MergeModel::fail(const std::string& message) {
    window_.interaction().error(window_.tr("error"), window_.tr("err_merge_failed", {message}));
    running_ = false;
    notify();
}

void MergeModel::notify() {
    for (const auto& listener : listeners_) {
        listener();
    }
}

}  // namespace dashboard
