/*
 * Keeps a visible list of path texts and a set of the same texts in step. Adding asks the set
 * first and appends just the new texts; removing takes a text out of both, so it can be added
 * again later.
 */
#include "gui/csv_list_box.hpp"

#include <algorithm>

#include <QFont>

#include "gui/plain_text.hpp"

namespace gui {

CsvListBox::CsvListBox(QWidget* parent) : QListWidget(parent) {
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every row has the same height: the view then lays out thousands of entries without
    // measuring each one.
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideNone);
    QFont font = this->font();
    font.setFamilies({"Segoe UI", font.family()});
    font.setPointSize(16);
    setFont(font);
}

int CsvListBox::add_unique(const std::vector<std::string>& paths) {
    QStringList added;
    for (const auto& path : paths) {
        if (listed_.insert(path).second) {
            added << qtext(path);
        }
    }
    // Appended in one call, after the duplicates are gone.
    if (!added.isEmpty()) {
        addItems(added);
    }
    return static_cast<int>(added.size());
}

void CsvListBox::remove_selected() {
    std::vector<int> rows;
    for (const QListWidgetItem* item : selectedItems()) {
        rows.push_back(row(item));
    }
    // Highest row first, because taking a row shifts those below it: with rows 1 and 3, taking 1
    // first would move 3 to 2.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (const int position : rows) {
        // takeItem() hands over ownership, so the item is deleted here, after its text has been
        // used as the key to erase.
        QListWidgetItem* item = takeItem(position);
        listed_.erase(utf8(item->text()));
        delete item;
    }
}

void CsvListBox::remove_all() {
    clear();
    listed_.clear();
}

std::vector<std::string> CsvListBox::entries() const {
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(count()));
    for (int position = 0; position < count(); ++position) {
        paths.push_back(utf8(item(position)->text()));
    }
    return paths;
}

}  // namespace gui
