// The single conversion view: one CSV file named by typing, browsing or dropping, a design
// chosen from the catalogue, a live preview of the file's first rows painted in that design, and
// the conversion of the file from the window. Main thread only; the preview read and the
// conversion block the window while they run.
#pragma once

#include <string>
#include <vector>

#include <QFrame>
#include <QString>

#include "gui/control_variable.hpp"
#include "styles/styles.hpp"

class QComboBox;
class QLabel;
class QPushButton;

namespace gui {

class CommitLineEdit;
class DashboardApp;

class SingleView : public QFrame {
  public:
    explicit SingleView(DashboardApp& app);

    TextVar file_path_var{""};
    TextVar design_var{""};
    // Row 0 is the header row; parallel to grid_labels.
    std::vector<std::vector<QString>> mock_data;
    std::vector<std::vector<QLabel*>> grid_labels;

    void _update_style_combo();
    void _on_style_change(const QString& selection);
    void _on_freeze_toggle();
    void _clear_single_file();
    void _browse_file();
    void _build_preview_grid(const std::string& file_path = std::string());
    void _refresh_preview_grid();
    void _run_single_conversion();
    // Drop receiver: a non-empty list of CSV paths (UTF-8).
    void _on_files_dropped(const std::vector<std::string>& paths);

  private:
    void build_path_row(QWidget* controls);
    void build_style_row(QWidget* controls);
    void build_preview_container();
    void build_convert_button();
    void commit_custom_design();
    void read_preview_file(const std::string& file_path);
    const styles::StyleRecord& record_in_force() const;

    DashboardApp& app_;
    CommitLineEdit* file_entry_ = nullptr;
    QComboBox* combo_design_ = nullptr;
    CommitLineEdit* entry_custom_design_ = nullptr;
    QWidget* preview_grid_ = nullptr;
};

}  // namespace gui
