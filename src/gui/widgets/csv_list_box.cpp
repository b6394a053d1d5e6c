#include "gui/widgets/csv_list_box.hpp"

#include <algorithm>

#include <QFont>

#include "gui/widgets/plain_text.hpp"

namespace gui {

CsvListBox::CsvListBox(QWidget* parent) : QListWidget(parent) {
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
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

void CsvListBox::show_entries(const std::vector<std::string>& entries) {
    const bool appended = entries.size() >= shown_.size() &&
                          std::equal(shown_.begin(), shown_.end(), entries.begin());
    if (!appended) {
        clear();
        shown_.clear();
    }
    QStringList added;
    for (std::size_t i = shown_.size(); i < entries.size(); ++i) {
        added << qtext(entries[i]);
    }
    if (!added.isEmpty()) {
        addItems(added);
    }
    shown_ = entries;
}

std::vector<std::size_t> CsvListBox::selected_rows() const {
    std::vector<std::size_t> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        rows.push_back(static_cast<std::size_t>(index.row()));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CsvListBox::select_near(std::size_t row) {
    if (count() == 0) {
        return;
    }
    const int shown_row = static_cast<int>(std::min<std::size_t>(row, count() - 1));
    setCurrentRow(shown_row, QItemSelectionModel::ClearAndSelect);
}

void CsvListBox::set_dark(bool dark) {
    QPalette colors = palette();
    colors.setColor(QPalette::Base, QColor(dark ? "#2b2b2b" : "#ffffff"));
    colors.setColor(QPalette::Text, QColor(dark ? "#eeeeee" : "#000000"));
    colors.setColor(QPalette::Highlight, QColor("#1f538d"));
    setPalette(colors);
}

}  // namespace gui
