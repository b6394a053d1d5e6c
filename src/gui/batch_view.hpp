// The batch view: CSV files collected in a list and converted, each into its own workbook, by the
// concurrent batch conversion on a background thread while the window stays usable. The progress
// bar follows the run file by file and keeps its value until the list is cleared.
// Main thread only; the run's thread reaches the widgets only through posted callbacks.
#pragma once

#include "gui/csv_list_view.hpp"

class QPushButton;

namespace gui {

class FractionBar;

class BatchView : public CsvListView {
  public:
    explicit BatchView(DashboardApp& app);

    FractionBar* batch_progress = nullptr;
    QPushButton* btn_run_batch = nullptr;

    void _batch_add_files() { add_files(); }
    void _batch_add_folder() { add_folder(); }
    void _batch_remove_selected() { remove_selected(); }
    void _batch_clear();
    void _run_batch_conversion();
};

}  // namespace gui
