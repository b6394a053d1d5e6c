#include "gui/widgets/csv_list_box.hpp"

#include <algorithm>

#include <QFont>

#include "gui/widgets/plain_text.hpp"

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

std::optional<std::size_t> CsvListBox::selected_row() const {
    const auto selected = selectedItems();
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(row(selected.front()));
}

void CsvListBox::set_dark(bool dark) {
    QPalette colors = palette();
    colors.setColor(QPalette::Base, QColor(dark ? "#2b2b2b" : "#ffffff"));
    colors.setColor(QPalette::Text, QColor(dark ? "#eeeeee" : "#000000"));
    colors.setColor(QPalette::Highlight, QColor("#1f538d"));
    setPalette(colors);
}

}  // namespace gui
