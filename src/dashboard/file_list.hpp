// The file list of the batch and merge views: path texts in the order they were added, each text
// at most once (compared exactly, without normalising case or separators). Files come from the
// multi-file picker (a name not ending in ".csv", any case, is refused with one box naming it),
// from a folder (its visible CSV files, sorted by name) or from a drop. Front-end thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace dashboard {

class WindowModel;

class FileListModel {
  public:
    using Listener = std::function<void()>;

    explicit FileListModel(WindowModel& window) : window_(window) {}

    const std::vector<std::string>& entries() const { return entries_; }

    // Appends the paths not listed yet, in order; returns how many were appended.
    std::size_t add_unique(const std::vector<std::string>& paths);
    // Deletes the entries at the given positions (the selection, in any order): all of them at
    // once, so no deletion moves another one's position. Positions past the end and repeated ones
    // are passed over; returns how many entries went.
    std::size_t remove(std::vector<std::size_t> positions);
    // Deletes the entry at `index`; an index past the end (no selection) changes nothing.
    void remove_at(std::size_t index) { remove({index}); }
    void clear();

    void add_files();
    void add_folder();

    void on_changed(Listener listener) { listeners_.push_back(std::move(listener)); }

  private:
    void notify();

    WindowModel& window_;
    std::vector<std::string> entries_;
    // Mirrors the entries, so that a list of thousands finds duplicates without walking itself.
    std::unordered_set<std::string> listed_;
    std::vector<Listener> listeners_;
};

}  // namespace dashboard
