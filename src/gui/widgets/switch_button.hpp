// A switch: a small track with a sliding knob and its text to the right, in the blue theme's
// colours for the appearance. Checkable; the user's click toggles it and emits clicked(), a
// setChecked() from code emits no clicked(). Main thread only.
#pragma once

#include <QAbstractButton>

namespace gui {

class SwitchButton : public QAbstractButton {
    Q_OBJECT

  public:
    explicit SwitchButton(QWidget* parent = nullptr);

    void set_dark(bool dark);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

  private:
    bool dark_ = false;
};

}  // namespace gui
