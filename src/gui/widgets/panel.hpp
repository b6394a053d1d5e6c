// A frame drawn as a visible rounded panel in the theme's panel colour, like the toolkit's
// default frames; its colour follows the appearance.
#pragma once

#include <QColor>
#include <QFrame>

namespace gui {

class Panel : public QFrame {
  public:
    explicit Panel(QWidget* parent = nullptr) : QFrame(parent) {}
    void set_fill(const QColor& fill) {
        fill_ = fill;
        update();
    }
    QColor fill() const { return fill_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor fill_;
};

}  // namespace gui
