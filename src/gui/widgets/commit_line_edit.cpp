#include "gui/widgets/commit_line_edit.hpp"

#include <QFocusEvent>
#include <QKeyEvent>

namespace gui {

CommitLineEdit::CommitLineEdit(QWidget* parent) : QLineEdit(parent) {
    setAcceptDrops(false);
}

void CommitLineEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A popup (the entry's own context menu) takes the focus only for a moment. A box that the
    // commit itself shows takes it too; the guard in commit() keeps that from committing twice.
    if (event->reason() != Qt::PopupFocusReason) {
        commit();
    }
}

void CommitLineEdit::commit() {
    if (!on_commit_ || committing_) {
        return;
    }
    committing_ = true;
    on_commit_();
    committing_ = false;
}

void CommitLineEdit::keyPressEvent(QKeyEvent* event) {
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        commit();
    }
}

}  // namespace gui
