// Pieces every view builds alike.
#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace gui {

class ViewHost;

// A view's title label (size 24, bold, aligned left, its text following the language) inside a
// box that pads it 20 horizontally and (20, 10) vertically; returns the box.
QWidget* make_view_title(ViewHost& host, QWidget* parent, const char* object_name,
                         const char* text_key);

// The display font that falls back to the system's default family where it is not installed.
QFont display_font(const QFont& base, bool bold);

}  // namespace gui

namespace gui {

// `inner` inside a transparent box with the given outer padding (left, top, right, bottom).
QWidget* padded(QWidget* inner, int left, int top, int right, int bottom);

}  // namespace gui

#include "gui/widgets/colors.hpp"

class QPushButton;

namespace gui {

// A button of a view in the given colours (which follow the appearance), white text, at least
// 28 high, a pointing-hand cursor; the caller adds text and handler.
QPushButton* make_view_button(ViewHost& host, QWidget* parent, const char* object_name,
                              const ColorPair& fill, const ColorPair& hover);

// A view's wide run button: height 40, bold display font, "#0078D4" with hover "#005A9E".
QPushButton* make_run_button(ViewHost& host, QWidget* parent, const char* object_name);

}  // namespace gui

#include <QKeySequence>
#include <QList>

class QAbstractButton;

namespace gui {

// Key combinations that click `button`, so that a disabled button ignores them as it ignores the
// mouse. They work while `scope` is shown (Qt::WindowShortcut: a hidden view's keys are idle), or
// only while the focus is inside it (Qt::WidgetWithChildrenShortcut). The button's tooltip names
// the first combination.
void click_on_keys(QAbstractButton* button, const QList<QKeySequence>& keys, QWidget* scope,
                   Qt::ShortcutContext context = Qt::WindowShortcut);

// Ctrl+Return and, on the number pad, Ctrl+Enter: the keys that start a view's run.
QList<QKeySequence> run_keys();

}  // namespace gui
