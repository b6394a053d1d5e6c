/*
 * Builds the parts shared by views that work on a list of CSV files and runs the list's button
 * actions. The constructor installs the grid and puts the title in row 0; a derived view then
 * calls build_list_buttons() and build_list() with rows of its choice. Chosen, dropped and folder
 * paths end in the list box's add_unique(), which drops repeats. Until build_list() has run, list_
 * is null, so no path may be added before that.
 */
#include "gui/csv_list_view.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include "config/paths.hpp"
#include "config/translations.hpp"
#include "gui/appearance.hpp"
#include "gui/csv_list_box.hpp"
#include "gui/dashboard.hpp"
#include "gui/dialogs.hpp"
#include "gui/drop_paths.hpp"
#include "gui/plain_text.hpp"
#include "gui/view_parts.hpp"

namespace gui {

namespace {

const ColorPair REMOVE_FILL = same_in_both("#F59E0B");
const ColorPair REMOVE_HOVER = same_in_both("#D97706");
const ColorPair CLEAR_FILL = same_in_both("#991b1b");
const ColorPair CLEAR_HOVER = same_in_both("#7f1d1d");

// Goes through a filesystem path, so that the error box names the file without its folder.
std::string name_without_folder(const std::string& path) {
    return config::path_to_utf8(config::path_from_utf8(path).filename());
}

}  // namespace

CsvListView::CsvListView(DashboardApp& app, const char* frame_name, const char* title_name,
                         const char* title_key)
    : QFrame(&app), app_(app) {
    setObjectName(frame_name);
    app.keep_translated(title_key, [this](const QString& text) { setAccessibleName(text); });
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setColumnStretch(0, 1);
    layout->addWidget(make_view_title(app, this, title_name, title_key), 0, 0);
}

// The cast relies on the constructor having installed a QGridLayout, which must stay this widget's
// layout.
QGridLayout* CsvListView::grid() const {
    return static_cast<QGridLayout*>(layout());
}

// The handlers reach list_ when a button is clicked, not now, so the buttons may be built before
// the list.
void CsvListView::build_list_buttons(int row, const ListButtons& names) {
    auto* controls = new QWidget(this);
    controls->setObjectName(names.frame);
    app_.keep_translated("btn_add_files",
                         [controls](const QString& text) { controls->setAccessibleName(text); });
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
    // The first three actions are the same for derived views; clearing comes from the caller,
    // which may have more to reset than the list.
    const Entry entries[] = {
        {names.add_files, "btn_add_files", BUTTON_FILL, BUTTON_HOVER, [this] { add_files(); }},
        {names.add_folder, "btn_add_folder", BUTTON_FILL, BUTTON_HOVER, [this] { add_folder(); }},
        {names.remove, "btn_remove_selected", REMOVE_FILL, REMOVE_HOVER,
         [this] { remove_selected(); }},
        {names.clear, "btn_clear_list", CLEAR_FILL, CLEAR_HOVER, names.on_clear},
    };
    for (const auto& entry : entries) {
        auto* button = make_view_button(app_, controls, entry.name, entry.fill, entry.hover);
        button->setMinimumWidth(140);
        app_.keep_button_translated(button, entry.key);
        // connect() keeps its own copy of the handler, so it outlives this local table.
        connect(button, &QPushButton::clicked, this, entry.handler);
        // The gap goes before a button unless it is the first: four buttons get three gaps.
        if (line->count() > 0) {
            line->addSpacing(10);
        }
        line->addWidget(button);
    }
    line->addStretch(1);
}

void CsvListView::build_list(int row, const char* name) {
    list_ = new CsvListBox(this);
    list_->setObjectName(name);
    app_.keep_translated("btn_add_files",
                         [this](const QString& text) { list_->setAccessibleName(text); });
    grid()->addWidget(padded(list_, 20, 10, 20, 10), row, 0);
    // The list's row takes the spare height when the window grows.
    grid()->setRowStretch(row, 1);
}

void CsvListView::add_dropped(const std::vector<std::string>& paths) {
    list_->add_unique(paths);
}

void CsvListView::add_files() {
    const QStringList chosen = app_.dialogs().open_files(&app_, "CSV Dateien (*.csv)");
    // Kept in order: the files before a refused one are listed before its box shows.
    std::vector<std::string> accepted;
    for (const QString& text : chosen) {
        if (text.isEmpty()) {
            continue;
        }
        const std::string path = utf8(text);
        // The dialog's filter does not guarantee the extension, since a name can be typed in, so
        // it is checked again here.
        if (has_csv_extension(path)) {
            accepted.push_back(path);
            continue;
        }
        // With a.csv, b.txt, c.csv chosen, a.csv is listed here, the box names b.txt, and c.csv is
        // listed after the loop. Clearing the batch keeps a.csv from being handed over twice.
        list_->add_unique(accepted);
        accepted.clear();
        app_.dialogs().error(&app_, app_.tr("error"),
                             qtext(config::fill_placeholders(utf8(app_.tr("err_not_csv")),
                                                             {name_without_folder(path)})));
    }
    list_->add_unique(accepted);
}

void CsvListView::add_folder() {
    const QString folder = app_.dialogs().existing_directory(&app_);
    // Empty means the dialog was cancelled; the list stays as it is.
    if (folder.isEmpty()) {
        return;
    }
    list_->add_unique(collect_csv_paths({utf8(folder)}));
}

void CsvListView::remove_selected() {
    list_->remove_selected();
}

void CsvListView::clear_list() {
    list_->remove_all();
}

}  // namespace gui
