#include "gui/widgets/panel.hpp"

#include <QPainter>
#include <QPainterPath>

namespace gui {

void Panel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(shape, fill_);
}

}  // namespace gui
