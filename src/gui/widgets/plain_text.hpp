// Turning the program's UTF-8 texts into what Qt widgets show, literally: Qt reads "&" in button
// and check-box texts as a shortcut marker and may guess markup in labels and boxes, so texts go
// through these helpers and widgets are set to plain text.
// Pure functions; thread-safe.
#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace gui {

QString qtext(std::string_view utf8);
std::string utf8(const QString& text);

// "Hilfe & Support" -> "Hilfe && Support", so that a button shows the ampersand.
QString without_shortcut_marks(const QString& text);

// A preview cell's text: longer than `limit` characters (code points, never bytes or UTF-16
// units) it becomes its first limit - 3 characters followed by "...".
QString cut_cell_text(const QString& text, int limit = 30);

}  // namespace gui
