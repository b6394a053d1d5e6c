// The plain file list of the batch and merge views: path texts in the order they were added, each
// text at most once (compared exactly, without normalising case or separators), one entry
// selectable at a time. Colours are set by the window for the appearance (the list does not follow
// the theme by itself). Main thread only.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include <QListWidget>

namespace gui {

class CsvListBox : public QListWidget {
  public:
    explicit CsvListBox(QWidget* parent = nullptr);

    // Appends the paths not listed yet, in order; a path given twice is listed once. Returns how
    // many were appended.
    int add_unique(const std::vector<std::string>& paths);

    // Deletes the selected entries, from the highest position down.
    void remove_selected();

    void remove_all();

    // The entries as they stand, in list order.
    std::vector<std::string> entries() const;

  private:
    // Mirrors the entries, so that a list of thousands finds duplicates without walking itself.
    std::unordered_set<std::string> listed_;
};

}  // namespace gui
