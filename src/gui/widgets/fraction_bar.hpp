// A thin progress bar that shows a fraction from 0 to 1, drawn like the toolkit theme's bar: a
// rounded track with the filled part in the progress colour. Main thread only.
#pragma once

#include <QProgressBar>

#include "gui/widgets/colors.hpp"

namespace gui {

class ViewHost;

class FractionBar : public QProgressBar {
  public:
    // `progress` is the fill colour; the track follows the appearance.
    FractionBar(ViewHost& host, QWidget* parent, const ColorPair& progress);

    // Values outside 0..1 are held at the nearer end.
    void set(double fraction);
    double get() const { return fraction_; }

  private:
    double fraction_ = 0.0;
};

// The theme's default progress colour.
inline const ColorPair PROGRESS_FILL{"#3B8ED0", "#1F6AA5"};

}  // namespace gui
