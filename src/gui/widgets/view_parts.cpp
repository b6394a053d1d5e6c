#include "gui/widgets/view_parts.hpp"

#include <QLabel>

#include "gui/widgets/view_host.hpp"

namespace gui {

QWidget* make_view_title(ViewHost& host, QWidget* parent, const char* object_name,
                         const char* text_key) {
    auto* title = new QLabel(parent);
    title->setObjectName(object_name);
    QFont font = title->font();
    font.setPixelSize(24);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    host.label_text(title, text_key);
    // Layout margins rather than the label's own: those do not survive the window's styling.
    return padded(title, 20, 20, 20, 10);
}

QFont display_font(const QFont& base, bool bold) {
    QFont font = base;
    font.setFamilies({"Segoe UI Variable Display", base.family()});
    font.setBold(bold);
    return font;
}

}  // namespace gui

#include <QVBoxLayout>

namespace gui {

QWidget* padded(QWidget* inner, int left, int top, int right, int bottom) {
    auto* box = new QWidget(inner->parentWidget());
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(0);
    layout->addWidget(inner);
    return box;
}

}  // namespace gui

#include <QPushButton>

#include "gui/widgets/appearance.hpp"

namespace gui {

QPushButton* make_view_button(ViewHost& host, QWidget* parent, const char* object_name,
                              const ColorPair& fill, const ColorPair& hover) {
    auto* button = new QPushButton(parent);
    button->setObjectName(object_name);
    button->setMinimumHeight(28);
    button->setCursor(Qt::PointingHandCursor);
    host.keep_colored([button, fill, hover](bool dark) {
        button->setStyleSheet(button_style(button->objectName(), fill, hover, dark));
    });
    return button;
}

QPushButton* make_run_button(ViewHost& host, QWidget* parent, const char* object_name) {
    auto* button = make_view_button(host, parent, object_name, same_in_both("#0078D4"),
                                    same_in_both("#005A9E"));
    button->setFixedHeight(40);
    button->setFont(display_font(button->font(), true));
    return button;
}

}  // namespace gui

#include <QAbstractButton>
#include <QShortcut>

namespace gui {

void click_on_keys(QAbstractButton* button, const QList<QKeySequence>& keys, QWidget* scope,
                   Qt::ShortcutContext context) {
    for (const QKeySequence& sequence : keys) {
        auto* shortcut = new QShortcut(sequence, scope);
        shortcut->setContext(context);
        QObject::connect(shortcut, &QShortcut::activated, button, [button] {
            if (button->isEnabled() && button->isVisible()) {
                button->click();
            }
        });
    }
    if (!keys.isEmpty()) {
        button->setToolTip(keys.front().toString(QKeySequence::NativeText));
    }
}

QList<QKeySequence> run_keys() {
    return {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)};
}

}  // namespace gui
