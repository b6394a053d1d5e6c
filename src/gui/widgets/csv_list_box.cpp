#include "gui/widgets/csv_list_box.hpp"

#include <algorithm>

#include <QAbstractItemView>
#include <QFont>
#include <QHelpEvent>
#include <QPainter>
#include <QPixmap>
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
        const QString mark = index.data(Qt::AccessibleDescriptionRole).toString();
        QString tip = QStringLiteral("<p style='white-space:pre'>%1</p>").arg(path.toHtmlEscaped());
        if (!mark.isEmpty()) {
            tip += QStringLiteral("<p style='white-space:pre'>%1</p>").arg(mark.toHtmlEscaped());
        }
        QToolTip::showText(event->globalPos(), tip, view, view->visualRect(index));
        return true;
    }
};

// A check or a cross in the row's height, in a green or red that stands out from the list's
// background in either appearance.
QIcon mark_icon(bool good, bool dark, int size) {
    const QColor colour =
        good ? QColor(dark ? "#3FB950" : "#1A7F37") : QColor(dark ? "#FF7B72" : "#CF222E");
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, std::max(2.0, size / 8.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    const double s = size;
    if (good) {
        painter.drawPolyline(
            QPolygonF({{s * 0.18, s * 0.52}, {s * 0.42, s * 0.76}, {s * 0.84, s * 0.26}}));
    } else {
        painter.drawLine(QPointF(s * 0.22, s * 0.22), QPointF(s * 0.78, s * 0.78));
        painter.drawLine(QPointF(s * 0.78, s * 0.22), QPointF(s * 0.22, s * 0.78));
    }
    return QIcon(pixmap);
}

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
    paint_marks();
}

void CsvListBox::show_marks(
    const std::function<std::optional<Mark>(const std::string& entry)>& mark_of) {
    mark_of_ = mark_of;
    paint_marks();
}

void CsvListBox::paint_marks() {
    if (!mark_of_) {
        return;
    }
    const int size = fontMetrics().height();
    const QIcon good = mark_icon(true, dark_, size);
    const QIcon bad = mark_icon(false, dark_, size);
    bool any = false;
    for (int row = 0; row < count() && static_cast<std::size_t>(row) < shown_.size(); ++row) {
        QListWidgetItem* entry = item(row);
        const std::optional<Mark> mark = mark_of_(shown_[static_cast<std::size_t>(row)]);
        any = any || mark.has_value();
        entry->setIcon(mark ? (mark->good ? good : bad) : QIcon());
        entry->setData(Qt::AccessibleDescriptionRole, mark ? mark->description : QString());
    }
    // Without marks no room is kept for them.
    setIconSize(any ? QSize(size, size) : QSize(0, 0));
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
    dark_ = dark;
    paint_marks();
}

}  // namespace gui
