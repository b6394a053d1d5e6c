// The merge view, painted from its model: the list with its buttons, the mode's radio buttons,
// the target entry and its save-as button, the run button, and the progress bar with the cancel
// button beside it, both shown only while a merge runs. Main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "gui/views/csv_list_view.hpp"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace dashboard {
class MergeModel;
}

namespace gui {

class FractionBar;

class MergeView : public CsvListView {
  public:
    MergeView(dashboard::MergeModel& model, ViewHost& host, QWidget* parent);

  private:
    void build_mode_options();
    void build_target_row();
    void show_state();

    dashboard::MergeModel& model_;
    std::vector<std::pair<QRadioButton*, std::string>> modes_;
    QLineEdit* target_entry_ = nullptr;
    QPushButton* run_ = nullptr;
    QWidget* progress_row_ = nullptr;
    FractionBar* progress_ = nullptr;
};

}  // namespace gui
