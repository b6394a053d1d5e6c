// A one-line entry that reports a commit when it loses the keyboard focus and when Return is
// pressed, whether or not its text changed (QLineEdit::editingFinished skips an unchanged text on
// focus loss). Drops are left to the window, so a dropped file is never pasted in as text.
#pragma once

#include <functional>

#include <QLineEdit>

namespace gui {

class CommitLineEdit : public QLineEdit {
  public:
    explicit CommitLineEdit(QWidget* parent = nullptr);

    void on_commit(std::function<void()> handler) { on_commit_ = std::move(handler); }

  protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void commit();

    std::function<void()> on_commit_;
    bool committing_ = false;
};

}  // namespace gui
