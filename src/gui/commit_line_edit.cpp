#include "gui/commit_line_edit.hpp"

#include <QFocusEvent>
#include <QKeyEvent>

namespace gui {

CommitLineEdit::CommitLineEdit(QWidget* parent) : QLineEdit(parent) {
    setAcceptDrops(false);
}

void CommitLineEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A popup (the entry's own context menu) takes the focus only for a moment.
    if (event->reason() != Qt::PopupFocusReason && on_commit_) {
        on_commit_();
    }
}

void CommitLineEdit::keyPressEvent(QKeyEvent* event) {
    QLineEdit::keyPressEvent(event);
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && on_commit_) {
        on_commit_();
    }
}

}  // namespace gui
