#include "gui/widgets/plain_text.hpp"

#include <QList>

namespace gui {

QString qtext(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

QString without_shortcut_marks(const QString& text) {
    QString doubled = text;
    return doubled.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString cut_cell_text(const QString& text, int limit) {
    const auto characters = text.toUcs4();
    if (characters.size() <= limit) {
        return text;
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), limit - 3) +
           QLatin1String("...");
}

}  // namespace gui
