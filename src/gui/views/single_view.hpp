// The single conversion view, painted from its model: the file entry with its clear and browse
// buttons, the design menu with the custom design entry, the live preview's cells and the
// convert button. Main thread only.
#pragma once

#include <vector>

#include <QFrame>

class QLabel;
class QPushButton;

namespace dashboard {
class SingleModel;
}

namespace gui {

class CommitLineEdit;
class OptionMenu;
class ViewHost;

class SingleView : public QFrame {
  public:
    SingleView(dashboard::SingleModel& model, ViewHost& host, QWidget* parent);

    // The preview's cells, row by row (row 0 the header).
    const std::vector<std::vector<QLabel*>>& cells() const { return cells_; }

  private:
    void build_path_row(QWidget* controls);
    void build_style_row(QWidget* controls);
    void build_preview_container();
    void build_convert_button();
    void show_state();
    void rebuild_cells();
    void paint_cells();

    dashboard::SingleModel& model_;
    ViewHost& host_;
    CommitLineEdit* file_entry_ = nullptr;
    OptionMenu* combo_design_ = nullptr;
    CommitLineEdit* entry_custom_design_ = nullptr;
    QWidget* preview_grid_ = nullptr;
    QPushButton* convert_ = nullptr;
    std::vector<std::vector<QLabel*>> cells_;
    QLabel* info_ = nullptr;
};

}  // namespace gui
