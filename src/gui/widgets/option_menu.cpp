#include "gui/widgets/option_menu.hpp"

#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace gui {

OptionMenu::OptionMenu(QWidget* parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(this, &QComboBox::textActivated, this, [this](const QString& text) {
        shown_ = text;
        update();
    });
}

void OptionMenu::show_value(const QString& value) {
    shown_ = value;
    const int index = findText(value, Qt::MatchExactly);
    if (index >= 0) {
        const QSignalBlocker quiet(this);
        setCurrentIndex(index);
    }
    setAccessibleDescription(value);
    update();
}

void OptionMenu::set_entries(const QStringList& entries) {
    const QSignalBlocker quiet(this);
    clear();
    addItems(entries);
    show_value(shown_);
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
