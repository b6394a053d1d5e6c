#include "gui/accessibility.hpp"

#include <algorithm>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>

#include "gui/dashboard.hpp"
#include "gui/widgets/option_menu.hpp"
#include "gui/widgets/switch_button.hpp"

namespace gui {

namespace {

class WindowAccessible : public QAccessibleWidget {
  public:
    explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            return widget()->windowTitle();
        }
        return QAccessibleWidget::text(kind);
    }
};

// The label is the menu's name; the value it shows is its value and its text (read-only), which
// is what a screen reader reads after the name: over AT-SPI the text is the only place a combo
// box's shown value reaches it.
class OptionMenuAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit OptionMenuAccessible(OptionMenu* menu)
        : QAccessibleWidget(menu, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            return menu()->shown();
        }
        return QAccessibleWidget::text(kind);
    }

    // The shown value as a read-only text without a caret.
    QString text(int start, int end) const override {
        const QString shown = menu()->shown();
        if (end < 0 || end > shown.size()) {
            end = int(shown.size());
        }
        start = std::clamp(start, 0, end);
        return shown.mid(start, end - start);
    }
    int characterCount() const override { return int(menu()->shown().size()); }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return QString();
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = menu()->view()->isVisible();
        return state;
    }

    // The entries' list, as Qt's own combo box offers it.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(menu()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == menu()->view() ? 0 : -1;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            if (menu()->isEnabled()) {
                menu()->showPopup();
            }
            return;
        }
        QAccessibleWidget::doAction(action);
    }

  private:
    OptionMenu* menu() const { return static_cast<OptionMenu*>(widget()); }
};

class SwitchAccessible : public QAccessibleWidget {
  public:
    explicit SwitchAccessible(SwitchButton* button)
        : QAccessibleWidget(button, QAccessible::CheckBox) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return button()->text();
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }

    QStringList actionNames() const override {
        return QStringList{toggleAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == toggleAction() || action == pressAction()) {
            // A click, not a toggle: the switch's handler saves and applies the new state.
            if (button()->isEnabled()) {
                button()->click();
            }
            return;
        }
        QAccessibleWidget::doAction(action);
    }

  private:
    SwitchButton* button() const { return static_cast<SwitchButton*>(widget()); }
};

QAccessibleInterface* dashboard_accessible(const QString&, QObject* object) {
    if (auto* menu = qobject_cast<OptionMenu*>(object)) {
        return new OptionMenuAccessible(menu);
    }
    if (auto* button = qobject_cast<SwitchButton*>(object)) {
        return new SwitchAccessible(button);
    }
    if (auto* window = qobject_cast<DashboardApp*>(object)) {
        return new WindowAccessible(window);
    }
    return nullptr;
}

}  // namespace

void install_accessibility() {
    QAccessible::installFactory(dashboard_accessible);
}

}  // namespace gui
