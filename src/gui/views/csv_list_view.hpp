// What the batch and merge views share: a title, a row of list buttons (add files, add a folder,
// remove the selection, clear) and the file list painted from its model, in colours that follow
// the appearance. Main thread only.
#pragma once

#include <functional>

#include <QFrame>

class QGridLayout;
class QPushButton;

namespace dashboard {
class FileListModel;
}

namespace gui {

class CsvListBox;
class ViewHost;

class CsvListView : public QFrame {
  public:
    CsvListBox* list() const { return list_; }

  protected:
    struct ListButtons {
        const char* frame;
        const char* add_files;
        const char* add_folder;
        const char* remove;
        const char* clear;
        std::function<void()> on_clear;
    };

    CsvListView(dashboard::FileListModel& files, ViewHost& host, QWidget* parent,
                const char* frame_name, const char* title_name, const char* title_key);

    QGridLayout* grid() const;
    void build_list_buttons(int row, const ListButtons& names);
    void build_list(int row, const char* name);
    // "Auswahl entfernen" and Delete on the list: every selected entry goes.
    void remove_selected();

    dashboard::FileListModel& files_;
    ViewHost& host_;
    CsvListBox* list_ = nullptr;
    QPushButton* remove_button_ = nullptr;
};

}  // namespace gui
