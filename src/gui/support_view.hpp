// The help and support view: a short FAQ, the guide to typing an Excel table style by its internal
// name with an illustration of where Excel shows those names (its light or dark picture following
// the appearance), and a button that starts a support e-mail in the desktop's mail program.
// Main thread only.
#pragma once

#include <QScrollArea>

class QLabel;
class QVBoxLayout;

namespace gui {

class DashboardApp;

class SupportView : public QScrollArea {
  public:
    explicit SupportView(DashboardApp& app);

    // Hands the support link to the desktop's default handler; nothing is shown either way.
    void _open_support();

    // The illustration's label; nullptr when the pictures were missing or unreadable.
    QLabel* illustration() const { return illustration_; }

  private:
    void build_texts(QVBoxLayout* stack);
    void build_illustration(QVBoxLayout* stack);
    void build_mail_button(QVBoxLayout* stack);

    DashboardApp& app_;
    QLabel* illustration_ = nullptr;
};

}  // namespace gui
