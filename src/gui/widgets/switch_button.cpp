#include "gui/widgets/switch_button.hpp"

#include <QPainter>
#include <QPainterPath>

#include "gui/widgets/colors.hpp"

namespace gui {

namespace {

constexpr int TRACK_WIDTH = 36;
constexpr int TRACK_HEIGHT = 18;
constexpr int KNOB_INSET = 3;
constexpr int TEXT_GAP = 8;

const ColorPair TRACK_ON{"#3B8ED0", "#1F6AA5"};
const ColorPair TRACK_OFF{"#939BA2", "#4A4D50"};
const ColorPair KNOB{"#FFFFFF", "#D5D9DE"};

}  // namespace

SwitchButton::SwitchButton(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SwitchButton::set_dark(bool dark) {
    dark_ = dark;
    update();
}

QSize SwitchButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const int text_width = text().isEmpty() ? 0 : TEXT_GAP + metrics.horizontalAdvance(text());
    return {TRACK_WIDTH + text_width + 2, std::max(TRACK_HEIGHT + 6, metrics.height() + 4)};
}

bool SwitchButton::hitButton(const QPoint& position) const {
    return rect().contains(position);
}

void SwitchButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(1, (height() - TRACK_HEIGHT) / 2.0, TRACK_WIDTH, TRACK_HEIGHT);
    QPainterPath track_shape;
    track_shape.addRoundedRect(track, TRACK_HEIGHT / 2.0, TRACK_HEIGHT / 2.0);
    painter.fillPath(track_shape, *shown_color(isChecked() ? TRACK_ON : TRACK_OFF, dark_));

    const double knob_size = TRACK_HEIGHT - 2 * KNOB_INSET;
    const double knob_x =
        isChecked() ? track.right() - KNOB_INSET - knob_size : track.left() + KNOB_INSET;
    painter.setBrush(*shown_color(KNOB, dark_));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(knob_x, track.top() + KNOB_INSET, knob_size, knob_size));

    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), TRACK_HEIGHT / 2.0 + 1,
                                TRACK_HEIGHT / 2.0 + 1);
    }
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QRect text_area(TRACK_WIDTH + 1 + TEXT_GAP, 0, width() - TRACK_WIDTH - TEXT_GAP - 1,
                          height());
    painter.drawText(text_area, Qt::AlignLeft | Qt::AlignVCenter, text());
}

}  // namespace gui
