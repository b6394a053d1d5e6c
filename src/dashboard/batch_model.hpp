// The batch view's rules: the file list, the checks before a run, the run itself on a background
// thread (each file into its own workbook, by the concurrent batch conversion), its progress as a
// fraction and as a line naming the file, stopping it, and the one box at its end: how many files
// were converted and, when some were not, which ones and why (at most ten lines; the rest are in
// the log). Failed files show no box each. As each file finishes, its list entry is marked
// converted or not (with the cause); editing the list or starting a run clears the marks and the
// progress line. Causes are shown in the window's language (the log keeps the engine's German).
//
// Front-end thread only; the run reports through events delivered on that thread.
#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <vector>

#include "batch/batch_conversion.hpp"
#include "dashboard/background_run.hpp"
#include "dashboard/file_list.hpp"

namespace dashboard {

class WindowModel;

// Lines of the end box for the failed files: "name: cause" (or the name alone when the cause is
// unknown), at most `limit`, then msg_batch_more with the number left out.
std::vector<std::string> failed_file_lines(const WindowModel& window,
                                           const batch::BatchResult& results,
                                           std::size_t limit = 10);

// How the last run left a list entry.
struct EntryMark {
    bool converted = false;
    // "Konvertiert" or "Nicht konvertiert: cause", in the window's language: the entry's tooltip
    // and accessible description.
    std::string description;
    bool operator==(const EntryMark&) const = default;
};

class BatchModel {
  public:
    using Listener = std::function<void()>;
    // The conversion of a batch; the real one unless a test gives its own.
    using Engine = std::function<batch::BatchResult(
        const std::vector<std::string>& inputs, const config::ConversionSettings& settings,
        const batch::FileFinishedCallback& on_file_finished, const std::stop_token& stop)>;

    explicit BatchModel(WindowModel& window, Engine engine = {});
    ~BatchModel();

    FileListModel& list() { return list_; }
    const FileListModel& list() const { return list_; }

    // 0 when the window opens and when a run starts; then the share of files done.
    double progress() const { return progress_; }
    // label_progress of the run under way or last run; empty before the first run.
    const std::string& progress_line() const { return progress_line_; }
    bool running() const { return running_; }
    // The entry's mark from the run under way or the last run; nothing for an entry no run has
    // finished since the list was last edited, and for a file the run stopped before.
    std::optional<EntryMark> mark_of(const std::string& entry) const;

    // Empties the list and sets the progress back to 0.
    void clear();
    // Checks (a list to convert, the settings saved), then starts the run.
    void run();
    // Asks the run under way to stop; it ends with msg_batch_stopped.
    void cancel();
    // For the window's end: stops the run and waits for its thread.
    void stop_and_wait() { run_.stop_and_wait(); }

    void on_changed(Listener listener) { listeners_.push_back(std::move(listener)); }

  private:
    struct Outcome {
        bool converted;
        std::string cause;  // the engine's, German
    };
    void show_progress(int completed, int total, const std::string& current);
    void mark(const std::string& input, bool converted, const std::string& cause);
    void list_edited();
    void finish(const batch::BatchResult& results, std::size_t listed, bool stopped);
    void fail(const std::string& message);
    void notify();

    WindowModel& window_;
    Engine engine_;
    FileListModel list_;
    double progress_ = 0.0;
    std::string progress_line_;
    std::unordered_map<std::string, Outcome> marks_;
    bool edited_during_run_ = false;
    bool running_ = false;
    std::vector<Listener> listeners_;
    BackgroundRun run_;  // last: its thread is joined before the state it reports to goes
};

}  // namespace dashboard
