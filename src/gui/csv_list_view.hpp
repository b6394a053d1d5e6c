// What the batch and merge views share: a title, a row of list buttons (add files, add a folder,
// remove the selection, clear) and the file list, with the rules for adding: a chosen file whose
// name does not end in ".csv" (any case) is refused with one box naming it, a folder gives its
// visible CSV files sorted by name, and a text already listed is not listed again.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QFrame>

class QGridLayout;
class QPushButton;

namespace gui {

class CsvListBox;
class DashboardApp;

class CsvListView : public QFrame {
  public:
    CsvListBox* list() const { return list_; }

    // Drop receiver: a non-empty list of CSV paths (UTF-8).
    void add_dropped(const std::vector<std::string>& paths);

  protected:
    struct ListButtons {
        const char* frame;
        const char* add_files;
        const char* add_folder;
        const char* remove;
        const char* clear;
        std::function<void()> on_clear;
    };

    CsvListView(DashboardApp& app, const char* frame_name, const char* title_name,
                const char* title_key);

    QGridLayout* grid() const;
    void build_list_buttons(int row, const ListButtons& names);
    void build_list(int row, const char* name);

    void add_files();
    void add_folder();
    void remove_selected();
    void clear_list();

    DashboardApp& app_;
    CsvListBox* list_ = nullptr;
};

}  // namespace gui
