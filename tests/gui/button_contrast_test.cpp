// Every text on a coloured button of the window reads at 4.5:1 at least, at rest and under the
// mouse, in both appearances, on every view; the keyboard focus shows on every button.
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include "dashboard/text_contrast.hpp"
#include "gui_fixture.hpp"

namespace gui_test {
namespace {

// The colours a button's style sheet gives for one state ("" at rest, ":hover").
struct StateColors {
    std::optional<QColor> fill;
    std::optional<QColor> text;
};

StateColors colors_in(const QString& sheet, const QString& name, const QString& state) {
    const QRegularExpression rule(
        QStringLiteral("QPushButton#%1%2\\s*\\{([^}]*)\\}")
            .arg(QRegularExpression::escape(name), QRegularExpression::escape(state)));
    const auto found = rule.match(sheet);
    StateColors colors;
    if (!found.hasMatch()) {
        return colors;
    }
    const QString body = found.captured(1);
    const auto fill = QRegularExpression("background-color:\\s*(#[0-9a-fA-F]{6})").match(body);
    const auto text = QRegularExpression("(?:^|[;\\s])color:\\s*(#[0-9a-fA-F]{6})").match(body);
    if (fill.hasMatch()) {
        colors.fill = QColor(fill.captured(1));
    }
    if (text.hasMatch()) {
        colors.text = QColor(text.captured(1));
    }
    return colors;
}

std::uint32_t rgb(const QColor& color) {
    return color.rgb() & 0xFFFFFF;
}

class ButtonContrastTest : public DashboardTest {};

TEST_F(ButtonContrastTest, TextOnEveryColouredButtonReadsInBothAppearances) {
    for (const char* mode : {"Light", "Dark"}) {
        SCOPED_TRACE(mode);
        auto& app = open_window(std::string(R"({"appearance_mode": ")") + mode + R"("})");
        int coloured = 0;
        for (const auto view :
             {dashboard::View::Single, dashboard::View::Batch, dashboard::View::Settings}) {
            app.model().window.select_view(view);  // the chosen navigation button changes
            for (auto* button : app.findChildren<QPushButton*>()) {
                const QString sheet = button->styleSheet();
                const QString name = button->objectName();
                const StateColors rest = colors_in(sheet, name, "");
                if (!rest.fill || button->text().isEmpty()) {
                    continue;  // transparent, or no text: the window's own colours
                }
                ++coloured;
                ASSERT_TRUE(rest.text) << name.toStdString();
                EXPECT_GE(dashboard::contrast_ratio(rgb(*rest.text), rgb(*rest.fill)), 4.5)
                    << name.toStdString() << " " << rest.text->name().toStdString() << " on "
                    << rest.fill->name().toStdString();
                const StateColors hover = colors_in(sheet, name, ":hover");
                if (hover.fill) {
                    const QColor text = hover.text.value_or(*rest.text);
                    EXPECT_GE(dashboard::contrast_ratio(rgb(text), rgb(*hover.fill)), 4.5)
                        << name.toStdString() << " under the mouse";
                }
                EXPECT_TRUE(sheet.contains(name + ":focus"))
                    << name.toStdString() << " shows no focus";
            }
        }
        // The remove and clear buttons of both lists, the run buttons, the chosen navigation
        // button and the others: every coloured button was looked at.
        EXPECT_GE(coloured, 12);
        for (auto* radio : app.findChildren<QRadioButton*>()) {
            EXPECT_TRUE(radio->styleSheet().contains("::indicator:checked"))
                << radio->objectName().toStdString();
        }
        window.reset();
    }
}

}  // namespace
}  // namespace gui_test
