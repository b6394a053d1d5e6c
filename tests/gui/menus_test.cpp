// Option menus change only when opened and picked, or by keys on the focused menu: the wheel
// scrolls the view under the pointer and leaves every menu and setting as it was.
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include "gui/widgets/option_menu.hpp"
#include "gui_fixture.hpp"

namespace gui_test {
namespace {

// A turn of the mouse wheel over the middle of `widget`, delivered as the window system delivers
// it (so an ignored turn goes on to the parents). Negative notches scroll down.
void turn_wheel(QWidget* widget, int notches) {
    const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent turn(inside, widget->mapToGlobal(inside), QPoint(), QPoint(0, 120 * notches),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // notify() itself, as QTest does for the mouse: sendEvent() would take the spontaneity away.
    QSpontaneKeyEvent::setSpontaneous(&turn);
    qApp->notify(widget, &turn);
}

class MenuTest : public DashboardTest {};

TEST_F(MenuTest, WheelOverAMenuScrollsTheViewAndChangesNoSetting) {
    struct Case {
        dashboard::View view;
        const char* menu;
        const char* scroller;  // the view that scrolls; nullptr: the view does not scroll
    };
    const Case cases[] = {
        {dashboard::View::Settings, "combo_language", "frame_settings"},
        {dashboard::View::Settings, "appearance_mode_menu", "frame_settings"},
        {dashboard::View::Settings, "combo_delimiter", "frame_settings"},
        {dashboard::View::Settings, "combo_encoding", "frame_settings"},
        {dashboard::View::Single, "combo_design", nullptr},
    };
    auto& app = open_window(R"({"appearance_mode": "Light"})");
    app.resize(app.minimumSize());
    for (const auto& c : cases) {
        app.model().window.select_view(c.view);
        QTest::qWait(0);
        auto* menu = find<gui::OptionMenu>(c.menu);
        const QString before = menu->shown();
        const std::string saved_before = test_support::read_file(base / "config.json");
        QScrollBar* bar = nullptr;
        if (c.scroller) {
            bar = find<QScrollArea>(c.scroller)->verticalScrollBar();
            ASSERT_GT(bar->maximum(), 0) << "the settings view must be taller than the window";
            bar->setValue(0);
        }
        for (int notches : {-1, -1, 1, -2}) {
            turn_wheel(menu, notches);
        }
        EXPECT_EQ(menu->shown(), before) << c.menu;
        EXPECT_EQ(test_support::read_file(base / "config.json"), saved_before) << c.menu;
        EXPECT_FALSE(menu->hasFocus()) << c.menu;
        if (bar) {
            EXPECT_GT(bar->value(), 0) << c.menu << ": the view did not scroll";
        }
    }
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(MenuTest, KeysOnAFocusedMenuChooseItsEntriesInOrder) {
    auto& app = open_window();
    app.model().window.select_view(dashboard::View::Settings);
    auto* menu = find<gui::OptionMenu>("combo_delimiter");
    menu->setFocus();
    ASSERT_EQ(menu->shown(), "Auto");
    // "Auto" is no entry: the first step down reaches the first one.
    const char* expected[] = {"Auto-Erkennung", "Komma (,)", "Semikolon (;)", "Tab (TSV)",
                              "Tab (TSV)"};
    for (const char* entry : expected) {
        QTest::keyClick(menu, Qt::Key_Down);
        EXPECT_EQ(menu->shown(), entry);
        EXPECT_EQ(app.model().window.settings().delimiter_override, entry);
    }
    QTest::keyClick(menu, Qt::Key_Up);
    EXPECT_EQ(menu->shown(), "Semikolon (;)");
    EXPECT_NE(test_support::read_file(base / "config.json").find("\"Semikolon (;)\""),
              std::string::npos);
}

}  // namespace
}  // namespace gui_test
