// The plain file list of the batch and merge views: shows the entries its view hands it, in
// order, one selectable at a time, in the colours of the appearance (the list does not follow the
// theme by itself). Main thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <QListWidget>

namespace gui {

class CsvListBox : public QListWidget {
  public:
    explicit CsvListBox(QWidget* parent = nullptr);

    // Shows `entries`; entries appended since the last call are only added, so a list of
    // thousands is not rebuilt for each file dropped onto it.
    void show_entries(const std::vector<std::string>& entries);

    // The selected entry's position; nothing when none is selected.
    std::optional<std::size_t> selected_row() const;

    // White with black text in the light appearance, "#2b2b2b" with "#eeeeee" in the dark one;
    // the selection stays "#1f538d".
    void set_dark(bool dark);

  private:
    std::vector<std::string> shown_;
};

}  // namespace gui
