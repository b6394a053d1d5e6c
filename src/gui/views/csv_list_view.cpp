/*
 * Supplies the list half that the batch and merge screens have in common. A derived constructor
 * first calls build_list_buttons and then build_list, each with the grid row it should fill; row 0
 * already holds the title. Button clicks go to the file list model, and its change callback
 * repaints the list box from the model's entries, so the box holds no data of its own that has to
 * be kept in step.
 */
#include "gui/views/csv_list_view.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include "dashboard/file_list.hpp"
#include "gui/widgets/appearance.hpp"
#include "gui/widgets/csv_list_box.hpp"
#include "gui/widgets/view_host.hpp"
#include "gui/widgets/view_parts.hpp"

namespace gui {

namespace {

const ColorPair REMOVE_FILL = same_in_both("#F59E0B");
const ColorPair REMOVE_HOVER = same_in_both("#D97706");
const ColorPair CLEAR_FILL = same_in_both("#991b1b");
const ColorPair CLEAR_HOVER = same_in_both("#7f1d1d");

}  // namespace

CsvListView::CsvListView(dashboard::FileListModel& files, ViewHost& host, QWidget* parent,
                         const char* frame_name, const char* title_name, const char* title_key)
    : QFrame(parent), files_(files), host_(host) {
    setObjectName(frame_name);
    host.accessible_name(this, title_key);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setColumnStretch(0, 1);
    layout->addWidget(make_view_title(host, this, title_name, title_key), 0, 0);
}

// The cast holds because the constructor installs a QGridLayout on this frame; a derived view must
// not replace it with another kind.
QGridLayout* CsvListView::grid() const {
    return static_cast<QGridLayout*>(layout());
}

// Builds the four buttons from one table, in the order shown on screen. The clear handler comes
// from the derived view, while the other three act on the shared file list.
void CsvListView::build_list_buttons(int row, const ListButtons& names) {
    auto* controls = new QWidget(this);
    controls->setObjectName(names.frame);
    host_.accessible_name(controls, "btn_add_files");
    auto* line = new QHBoxLayout(controls);
    line->setContentsMargins(20, 10, 20, 10);
    line->setSpacing(0);
    grid()->addWidget(controls, row, 0);

    struct Entry {
        const char* name;
        const char* key;
        ColorPair fill;
        ColorPair hover;
        std::function<void()> handler;
    };
    const Entry entries[] = {
        {names.add_files, "btn_add_files", BUTTON_FILL, BUTTON_HOVER,
         [this] { files_.add_files(); }},
        {names.add_folder, "btn_add_folder", BUTTON_FILL, BUTTON_HOVER,
         [this] { files_.add_folder(); }},
        {names.remove, "btn_remove_selected", REMOVE_FILL, REMOVE_HOVER,
         [this] { remove_selected(); }},
        {names.clear, "btn_clear_list", CLEAR_FILL, CLEAR_HOVER, names.on_clear},
    };
    for (const auto& entry : entries) {
        auto* button = make_view_button(host_, controls, entry.name, entry.fill, entry.hover);
        button->setMinimumWidth(140);
        host_.button_text(button, entry.key);
        connect(button, &QPushButton::clicked, this, entry.handler);
        // Comparing pointers is enough here: the table copied these very pointers from `names`, so
        // no text has to be compared.
        if (entry.name == names.add_files) {
            click_on_keys(button, {QKeySequence(Qt::CTRL | Qt::Key_O)}, this);
        } else if (entry.name == names.remove) {
            // Kept for build_list, which needs the button to attach the Delete key.
            remove_button_ = button;
        }
        // Puts the gap before each button but the first: four buttons get three gaps of 10 and no
        // extra indent at the left.
        if (line->count() > 0) {
            line->addSpacing(10);
        }
        line->addWidget(button);
    }
    line->addStretch(1);
}

// Expects build_list_buttons to have run; otherwise remove_button_ is still null and the list gets
// no Delete shortcut.
void CsvListView::build_list(int row, const char* name) {
    list_ = new CsvListBox(this);
    list_->setObjectName(name);
    host_.accessible_name(list_, "label_file_list");
    if (remove_button_) {
        // Delete belongs to the list: in the target entry it deletes a character.
        click_on_keys(remove_button_, {QKeySequence(Qt::Key_Delete)}, list_, Qt::WidgetShortcut);
    }
    host_.keep_colored([this](bool dark) { list_->set_dark(dark); });
    files_.on_changed([this] { list_->show_entries(files_.entries()); });
    // Shows the entries the model already holds; the callback above covers later changes.
    list_->show_entries(files_.entries());
    grid()->addWidget(padded(list_, 20, 10, 20, 10), row, 0);
    grid()->setRowStretch(row, 1);
}

// Reads the selection before the model changes, since removing entries can repaint the list and
// lose it. Afterwards the selection goes near the first removed row: with rows 2 and 4 reported in
// that order, select_near gets 2.
void CsvListView::remove_selected() {
    const std::vector<std::size_t> rows = list_->selected_rows();
    // With nothing selected there is no first row to read below, and the model is left alone.
    if (rows.empty()) {
        return;
    }
    files_.remove(rows);
    list_->select_near(rows.front());
}

}  // namespace gui
