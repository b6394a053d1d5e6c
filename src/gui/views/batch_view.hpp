// The batch view, painted from its model: the list with its buttons, the progress bar with the
// cancel button beside it while a run goes on, the progress line under it and the run button,
// disabled while a run goes on. Main thread only.
#pragma once

#include "gui/views/csv_list_view.hpp"

class QLabel;
class QPushButton;

namespace dashboard {
class BatchModel;
}

namespace gui {

class FractionBar;

class BatchView : public CsvListView {
  public:
    BatchView(dashboard::BatchModel& model, ViewHost& host, QWidget* parent);

  private:
    void show_state();

    dashboard::BatchModel& model_;
    FractionBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* progress_line_ = nullptr;
    QPushButton* run_ = nullptr;
};

}  // namespace gui
