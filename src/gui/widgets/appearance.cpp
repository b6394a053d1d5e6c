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

QString radio_style(const QString& object_name, bool dark) {
    const QPalette palette = dark ? dark_palette() : light_palette();
    const QString ring = palette.color(QPalette::Text).name();
    const QString inside = palette.color(QPalette::Base).name();
    const QString accent = css_color(FOCUS_COLOR, dark);
    return QStringLiteral(
               "QRadioButton#%1 { spacing: 8px; border-bottom: 2px solid transparent; }"
               "QRadioButton#%1:focus { border-bottom-color: %4; }"
               "QRadioButton#%1::indicator { width: 12px; height: 12px; border-radius: 8px; "
               "border: 2px solid %2; background-color: %3; }"
               "QRadioButton#%1::indicator:checked { background-color: qradialgradient(cx: 0.5, "
               "cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5, stop: 0 %4, stop: 0.55 %4, stop: 0.6 %3, "
               "stop: 1 %3); }")
        .arg(object_name, ring, inside, accent);
}

QString button_style(const QString& object_name, const ColorPair& fill, const ColorPair& hover,
                     bool dark, int corner_radius) {
    const QColor window = (dark ? dark_palette() : light_palette()).color(QPalette::Window);
    const QString text = css_text_on(fill, dark, window);
    return QStringLiteral(
               "QPushButton#%1 { background-color: %2; color: %3; border: 2px solid %2; "
               "border-radius: %4px; padding: 2px 10px; }"
               "QPushButton#%1:hover { background-color: %5; color: %6; border-color: %5; }"
               "QPushButton#%1:focus { border-color: %7; }"
               "QPushButton#%1:disabled { background-color: %8; color: %9; border-color: %8; }")
        .arg(object_name, css_color(fill, dark), text)
        .arg(corner_radius)
        .arg(css_color(hover, dark), css_text_on(hover, dark, window), text,
             dark ? QStringLiteral("#4A4D50") : QStringLiteral("#A9B4BE"),
             // Greyed, and still readable (4.9:1 and 5.1:1).
             dark ? QStringLiteral("#C4C4C4") : QStringLiteral("#383E45"));
}

}  // namespace gui
