#include "gui/widgets/csv_list_box.hpp"

#include <algorithm>

#include <QAbstractItemView>
#include <QFont>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "gui/widgets/plain_text.hpp"

namespace gui {

namespace {

// Entries claim no width of their own, so each row is as wide as the list and a long path is
// shortened in the middle (the file name stays in view) instead of running off at the right; the
// tooltip is the whole path.
class PathRowDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {1, QStyledItemDelegate::sizeHint(option, index).height()};
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip || !index.isValid()) {
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        }
        // Escaped inside explicit rich text: a tooltip would read a path holding markup as markup.
        const QString path = index.data(Qt::DisplayRole).toString();
        QToolTip::showText(
            event->globalPos(),
            QStringLiteral("<p style='white-space:pre'>%1</p>").arg(path.toHtmlEscaped()), view,
            view->visualRect(index));
        return true;
    }
};

}  // namespace

CsvListBox::CsvListBox(QWidget* parent) : QListWidget(parent) {
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setItemDelegate(new PathRowDelegate(this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Every row has the same height: the view then lays out thousands of entries without
    // measuring each one.
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideMiddle);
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
