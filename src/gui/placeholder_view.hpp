// A view that later work fills: for now its frame shows the view's title only.
#pragma once

#include <QFrame>

namespace gui {

class DashboardApp;

class PlaceholderView : public QFrame {
  public:
    PlaceholderView(DashboardApp& app, const char* frame_name, const char* title_name,
                    const char* title_key);
};

}  // namespace gui
