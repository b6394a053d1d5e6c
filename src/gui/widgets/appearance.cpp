#include "gui/widgets/appearance.hpp"

#include <QApplication>
#include <QStyleFactory>

namespace gui {

void use_fusion_style() {
    if (auto* fusion = QStyleFactory::create("Fusion")) {
        QApplication::setStyle(fusion);
    }
}

namespace {

QPalette palette_from(const QColor& window, const QColor& text, const QColor& base,
                      const QColor& alternate, const QColor& button, const QColor& disabled_text,
                      const QColor& placeholder) {
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, alternate);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Highlight, QColor("#1F6AA5"));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor("#3B8ED0"));
    palette.setColor(QPalette::PlaceholderText, placeholder);
    palette.setColor(QPalette::Light, button.lighter(130));
    palette.setColor(QPalette::Midlight, button.lighter(115));
    palette.setColor(QPalette::Mid, button.darker(130));
    palette.setColor(QPalette::Dark, button.darker(160));
    palette.setColor(QPalette::Shadow, Qt::black);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabled_text);
    }
    return palette;
}

}  // namespace

QPalette light_palette() {
    return palette_from(QColor("#EBEBEB"), QColor("#1A1A1A"), QColor("#F9F9FA"), QColor("#E5E5E5"),
                        QColor("#DBDBDB"), QColor("#9A9A9A"), QColor("#808080"));
}

QPalette dark_palette() {
    return palette_from(QColor("#242424"), QColor("#DCE4EE"), QColor("#343638"), QColor("#2B2B2B"),
                        QColor("#3A3A3A"), QColor("#6E6E6E"), QColor("#9E9E9E"));
}

void apply_palette(bool dark) {
    QApplication::setPalette(dark ? dark_palette() : light_palette());
}

QString button_style(const QString& object_name, const ColorPair& fill, const ColorPair& hover,
                     const ColorPair& text, bool dark, int corner_radius) {
    return QStringLiteral(
               "QPushButton#%1 { background-color: %2; color: %3; border: none; "
               "border-radius: %4px; padding: 4px 12px; }"
               "QPushButton#%1:hover { background-color: %5; }"
               "QPushButton#%1:disabled { background-color: %6; color: %7; }")
        .arg(object_name, css_color(fill, dark), css_color(text, dark))
        .arg(corner_radius)
        .arg(css_color(hover, dark), dark ? QStringLiteral("#4A4D50") : QStringLiteral("#A9B4BE"),
             dark ? QStringLiteral("#9E9E9E") : QStringLiteral("#F0F0F0"));
}

}  // namespace gui
