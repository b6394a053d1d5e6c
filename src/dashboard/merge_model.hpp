// The merge view's rules: the file list, the mode ("tabs": one sheet per file; "append": all rows
// in one sheet), the target workbook, the checks before a run in their order, the run on a
// background thread with its progress (shown only while a merge runs), stopping it, and the box
// at its end.
//
// Front-end thread only; the run reports through events delivered on that thread.
#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "batch/progress.hpp"
#include "batch/spread_tables.hpp"
#include "config/conversion_settings.hpp"
#include "dashboard/background_run.hpp"
#include "dashboard/file_list.hpp"

namespace dashboard {

class WindowModel;

class MergeModel {
  public:
    using Listener = std::function<void()>;
    // The merge itself; the real ones unless a test gives its own. Returns the target written,
    // or nothing after the merge reported its failure.
    // The written workbook, or nothing after a failure or a stop (the engine has reported it).
    using Engine = std::function<std::optional<batch::MergedWorkbook>(
        bool append, const std::vector<std::string>& inputs, const std::string& target,
        const config::ConversionSettings& settings, const batch::ProgressCallback& progress,
        const std::stop_token& stop)>;

    explicit MergeModel(WindowModel& window, Engine engine = {});
    ~MergeModel();

    FileListModel& list() { return list_; }
    const FileListModel& list() const { return list_; }

    // "tabs" (the start) or "append".
    const std::string& mode() const { return mode_; }
    void set_mode(std::string mode);
    // As typed or picked; checked only when a run starts.
    const std::string& target() const { return target_; }
    void set_target(std::string target);
    // The save-as picker for the target (".xlsx" added to a name typed without it).
    void browse_target();

    double progress() const { return progress_; }
    bool progress_visible() const { return running_; }
    bool running() const { return running_; }

    // Checks in their order (at least two files, a target, completed to NAME.xlsx when typed
    // without an extension, a target that is no input, the user's yes to replacing a file that
    // exists unless the save dialog asked already, the settings saved), then starts the run.
    void run();
    // Asks the merge under way to stop; the target stays as it was and msg_merge_stopped follows.
    void cancel();
    void stop_and_wait() { run_.stop_and_wait(); }

    void on_changed(Listener listener) { listeners_.push_back(std::move(listener)); }

  private:
    bool may_replace(const std::string& target);
    void show_progress(double fraction);
    void finish(const std::optional<batch::MergedWorkbook>& merged, bool stopped);
    void fail(const std::string& message);
    void notify();

    WindowModel& window_;
    Engine engine_;
    FileListModel list_;
    std::string mode_ = "tabs";
    std::string target_;
    std::string confirmed_target_;  // picked in the save dialog, which asked about replacing it
    double progress_ = 0.0;
    bool running_ = false;
    std::vector<Listener> listeners_;
    BackgroundRun run_;  // last: its thread is joined before the state it reports to goes
};

}  // namespace dashboard
