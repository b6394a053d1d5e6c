// An option menu: a drop-down whose shown value is its own, so it can show a value that is not
// among its entries (a stored "Auto", a label stored in the other language) and keep it while
// the entries are replaced. Choosing an entry makes it the shown value and emits
// textActivated(); show_value() from code emits nothing.
//
// The value changes only when the user opens the menu and picks an entry, or uses the keys on the
// focused menu: the wheel passes through to the view under the pointer, so scrolling a page
// never changes a setting on its way. Main thread only.
#pragma once

#include <QComboBox>
#include <QStringList>

namespace gui {

class OptionMenu : public QComboBox {
    Q_OBJECT

  public:
    explicit OptionMenu(QWidget* parent = nullptr);

    QString shown() const { return shown_; }
    void show_value(const QString& value);
    // Replaces the entries; the shown value stays.
    void set_entries(const QStringList& entries);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void set_shown(const QString& value);

    QString shown_;
};

}  // namespace gui
