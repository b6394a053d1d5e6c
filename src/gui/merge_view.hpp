// The merge view: CSV files collected in a list and merged into one target workbook, one sheet per
// file ("tabs") or all rows in one sheet ("append"), on a background thread while the window stays
// usable. The progress bar shows only while a merge runs.
// Main thread only; the run's thread reaches the widgets only through posted callbacks.
#pragma once

#include "gui/control_variable.hpp"
#include "gui/csv_list_view.hpp"

class QLineEdit;
class QPushButton;

namespace gui {

class FractionBar;

class MergeView : public CsvListView {
  public:
    explicit MergeView(DashboardApp& app);

    TextVar merge_mode_var{"tabs"};
    TextVar merge_out_var{""};
    QPushButton* btn_run_merge = nullptr;
    FractionBar* merge_progress = nullptr;

    void _merge_add_files() { add_files(); }
    void _merge_add_folder() { add_folder(); }
    void _merge_remove_selected() { remove_selected(); }
    void _merge_clear() { clear_list(); }
    void _browse_merge_out();
    void _run_merge();

  private:
    void build_mode_options();
    void build_target_row();
    void report_failure(const std::string& message);

    QLineEdit* target_entry_ = nullptr;
};

}  // namespace gui
