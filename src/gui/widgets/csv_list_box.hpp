// The plain file list of the batch and merge views: shows the entries its view hands it, in
// order, in the colours of the appearance (the list does not follow the theme by itself). Several
// entries can be selected (Shift and Ctrl with the mouse or the arrow keys). A long path is
// shortened in the middle, so its file name stays in view; its tooltip shows it whole; a scroll
// bar shows when the entries do not fit. An entry can carry a mark (converted or not), drawn
// before it, with a description that its tooltip and screen readers give after the path.
// Main thread only.
#pragma once

#include <cstddef>
#include <functional>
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

    // The selected entries' positions, in order; empty when none is selected.
    std::vector<std::size_t> selected_rows() const;
    // Makes the entry at `row` (or the last one, when the list is shorter) the current and only
    // selected one, so that the keys go on from where entries were removed.
    void select_near(std::size_t row);

    struct Mark {
        bool good = false;  // converted
        QString description;
    };
    // Marks every entry as `mark_of` says (nothing: no mark).
    void show_marks(const std::function<std::optional<Mark>(const std::string& entry)>& mark_of);

    // White with black text in the light appearance, "#2b2b2b" with "#eeeeee" in the dark one;
    // the selection stays "#1f538d".
    void set_dark(bool dark);

  private:
    void paint_marks();

    std::vector<std::string> shown_;
    std::function<std::optional<Mark>(const std::string&)> mark_of_;
    bool dark_ = false;
};

}  // namespace gui
