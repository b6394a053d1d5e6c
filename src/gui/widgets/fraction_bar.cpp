#include "gui/widgets/fraction_bar.hpp"

#include <algorithm>
#include <cmath>

#include "gui/widgets/view_host.hpp"

namespace gui {

namespace {

constexpr int STEPS = 10000;
const ColorPair TRACK{"#939BA2", "#4A4D50"};

}  // namespace

FractionBar::FractionBar(ViewHost& host, QWidget* parent, const ColorPair& progress)
    : QProgressBar(parent) {
    setRange(0, STEPS);
    setValue(0);
    setTextVisible(false);
    setFixedHeight(8);
    host.keep_colored([this, progress](bool dark) {
        setStyleSheet(QStringLiteral("QProgressBar { background-color: %1; border: none; "
                                     "border-radius: 4px; }"
                                     "QProgressBar::chunk { background-color: %2; "
                                     "border-radius: 4px; }")
                          .arg(css_color(TRACK, dark), css_color(progress, dark)));
    });
}

void FractionBar::set(double fraction) {
    fraction_ = std::clamp(fraction, 0.0, 1.0);
    setValue(static_cast<int>(std::lround(fraction_ * STEPS)));
}

}  // namespace gui
