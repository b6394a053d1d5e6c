#include "gui/widgets/option_menu.hpp"

#include <QAbstractItemView>
#include <QAccessible>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QWheelEvent>

namespace gui {

OptionMenu::OptionMenu(QWidget* parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Tab and click give the focus; the wheel does not (it belongs to the view).
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QComboBox::textActivated, this,
            [this](const QString& text) { set_shown(text); });
}

void OptionMenu::show_value(const QString& value) {
    const QSignalBlocker quiet(this);
    // A value that is no entry ("Auto") selects none, so the arrow keys start at the first entry.
    setCurrentIndex(findText(value, Qt::MatchExactly));
    set_shown(value);
}

void OptionMenu::set_shown(const QString& value) {
    const QString before = shown_;
    shown_ = value;
    update();
    // The entries' list marks the value shown as its current, selected entry (none for a value
    // that is no entry), as a screen reader looks for it there too.
    const QModelIndex entry =
        model()->index(findText(shown_, Qt::MatchExactly), modelColumn(), rootModelIndex());
    if (view()->selectionModel()) {
        // Selected, not made current: a current item would take the accessible focus from the
        // closed menu.
        view()->selectionModel()->select(entry, QItemSelectionModel::ClearAndSelect);
    }
    if (before == shown_ || !QAccessible::isActive()) {
        return;
    }
    // Told as a value change and as the text replaced, which screen readers announce for a
    // focused combo box.
    QAccessibleValueChangeEvent value_changed(this, shown_);
    QAccessible::updateAccessibility(&value_changed);
    QAccessibleTextUpdateEvent text_changed(this, 0, before, shown_);
    QAccessible::updateAccessibility(&text_changed);
}

void OptionMenu::set_entries(const QStringList& entries) {
    const QSignalBlocker quiet(this);
    clear();
    addItems(entries);
    show_value(shown_);
}

void OptionMenu::wheelEvent(QWheelEvent* event) {
    // Ignored, the event goes on to the parents: the scroll area under the pointer scrolls.
    event->ignore();
}

void OptionMenu::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = shown_;
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace gui
