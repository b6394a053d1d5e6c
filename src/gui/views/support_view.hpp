// The help and support view: the FAQ, the guide to typing an Excel table style by its internal
// name with its illustration (the light or dark picture following the appearance), and the
// button that starts a support e-mail. Main thread only.
#pragma once

#include <QScrollArea>

class QLabel;
class QVBoxLayout;

namespace dashboard {
class HelpModel;
}

namespace gui {

class ViewHost;

class SupportView : public QScrollArea {
  public:
    SupportView(dashboard::HelpModel& model, ViewHost& host, QWidget* parent);

    // The illustration's label; nullptr when the pictures were missing or unreadable.
    QLabel* illustration() const { return illustration_; }

  private:
    void build_texts(QVBoxLayout* stack);
    void build_illustration(QVBoxLayout* stack);
    void build_mail_button(QVBoxLayout* stack);

    dashboard::HelpModel& model_;
    ViewHost& host_;
    QLabel* illustration_ = nullptr;
};

}  // namespace gui
