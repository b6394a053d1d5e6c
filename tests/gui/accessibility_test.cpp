// What a screen reader reads and what voice control and switch access can do: the window with
// its role and title, the menus' shown values, switches by click, Space and the toggle action,
// the names of buttons and lists, and the order Tab visits the widgets in.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "config/json_file.hpp"
#include "gui/widgets/option_menu.hpp"
#include "gui/widgets/switch_button.hpp"
#include "gui_fixture.hpp"

namespace gui_test {
namespace {

// Checks the window through Qt's accessibility interfaces, which accessible() fetches for a
// widget, and through simulated key and mouse events. A test opens the window from a config text,
// finds widgets by object name, operates them and compares what the interface reports with the
// widget, the saved file or the recorded shell calls. The fixture adds saved(), which reads the
// file anew, and tab_order(), which walks the focus from one widget round to itself. Interfaces
// and widgets belong to the open window, so neither may be used once it is reset.
QAccessibleInterface* accessible(QObject* object) {
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(object);
    // EXPECT, not ASSERT: the fatal form returns without a value and so compiles only in functions
    // returning void.
    EXPECT_NE(interface, nullptr);
    return interface;
}

class AccessibilityTest : public DashboardTest {
  protected:
    nlohmann::ordered_json saved() const {
        return config::read_json_file(base / "config.json", config::ByteOrderMark::Accepted);
    }

    // The widgets Tab visits from `first` on, by name, until the focus comes back to it.
    std::vector<std::string> tab_order(QWidget* first) {
        // Without an active window Qt reports no focus widget, and the walk would end at once with
        // an empty list.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        first->setFocus(Qt::TabFocusReason);
        std::vector<std::string> names;
        // The bound ends a walk that never comes back to its start, for example when a widget
        // keeps Tab for itself. The longest expected list has 22 names, so 60 steps leave ample
        // room, and such a walk fails by its length.
        for (int step = 0; step < 60; ++step) {
            QWidget* focused = QApplication::focusWidget();
            // At step 0 the focus is on the first widget itself, so only later steps count as
            // having come round.
            if (!focused || (step > 0 && focused == first)) {
                break;
            }
            names.push_back(focused->objectName().toStdString());
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        return names;
    }
};

TEST_F(AccessibilityTest, WindowIsExposedAsAWindowWithItsTitle) {
    auto& app = open_window();
    QAccessibleInterface* window_interface = accessible(&app);
    EXPECT_EQ(window_interface->role(), QAccessible::Window);
    EXPECT_EQ(window_interface->text(QAccessible::Name), "Orvanta Premium");
    app.model().window.change_language("English");
    EXPECT_EQ(window_interface->text(QAccessible::Name), "Orvanta Premium");
}

TEST_F(AccessibilityTest, EveryMenuReportsTheValueItShows) {
    struct Case {
        const char* config;
        const char* menu;
        const char* value;
    };
    // The value is the text on the screen, not the stored one: "fr" shows as "English", and "none"
    // in an English window as "No Design". The delimiter keeps its label "Semikolon (;)" in
    // English too.
    const Case cases[] = {
        {"{}", "combo_delimiter", "Auto"},
        {"{}", "combo_encoding", "Auto"},
        {R"j({"language": "en", "delimiter_override": "Semikolon (;)"})j", "combo_delimiter",
         "Semikolon (;)"},
        {R"({"encoding_override": "Mac-Roman"})", "combo_encoding", "Mac-Roman"},
        {R"({"language": "fr"})", "combo_language", "English"},
        {"{}", "appearance_mode_menu", "System"},
        {R"({"design_id": "none", "language": "en"})", "combo_design", "No Design"},
    };
    for (const auto& c : cases) {
        open_window(c.config);
        auto* menu = find<gui::OptionMenu>(c.menu);
        QAccessibleInterface* interface = accessible(menu);
        EXPECT_EQ(interface->role(), QAccessible::ComboBox) << c.menu;
        EXPECT_EQ(interface->text(QAccessible::Value), c.value) << c.config << " " << c.menu;
        // Name and value are separate answers: the name says what the menu is for, the value what
        // is chosen.
        EXPECT_EQ(interface->text(QAccessible::Name), menu->accessibleName()) << c.menu;
        window.reset();
    }
}

TEST_F(AccessibilityTest, MenuValueFollowsAChoice) {
    open_window();
    auto* menu = find<gui::OptionMenu>("combo_encoding");
    menu->setFocus();
    // Down steps through the choices without opening the list; "UTF-8" is two entries below the
    // start.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_EQ(accessible(menu)->text(QAccessible::Value), "UTF-8");
    EXPECT_EQ(saved()["encoding_override"], "UTF-8");
}

TEST_F(AccessibilityTest, SwitchesWorkAlikeByClickSpaceAndTheToggleAction) {
    struct Way {
        const char* what;
        std::function<void(gui::SwitchButton*)> flip;
    };
    const Way ways[] = {
        {"click", [](gui::SwitchButton* s) { QTest::mouseClick(s, Qt::LeftButton); }},
        {"Space",
         [](gui::SwitchButton* s) {
             s->setFocus();
             QTest::keyClick(s, Qt::Key_Space);
         }},
        {"toggle action",
         [](gui::SwitchButton* s) {
             // Goes through the interface's action, as a screen reader or voice control would,
             // with no mouse or key event.
             accessible(s)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
         }},
        {"press action",
         [](gui::SwitchButton* s) {
             accessible(s)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
         }},
    };
    struct Switch {
        const char* name;
        const char* key;
        const char* shell_kind;  // nullptr: no shell operation
    };
    const Switch switches[] = {
        {"sw_explorer", "auto_open_explorer", nullptr},
        {"sw_open_file", "auto_open_file", nullptr},
        {"sw_header", "header_cleaning", nullptr},
        {"sw_freeze", "freeze_top_row", nullptr},
        {"sw_filter", "filtering", nullptr},
        {"sw_detect_values", "detect_values", nullptr},
        {"sw_integ_context", "integ_context", "context"},
        {"sw_integ_desktop", "integ_desktop", "desktop"},
        {"sw_integ_startmenu", "integ_startmenu", "startmenu"},
    };
    auto& app = open_window();
    app.model().window.select_view(dashboard::View::Settings);
    // Four ways times nine switches on one window: each switch is flipped four times, so both
    // directions are tried, and the expectations are relative to the state just before instead of
    // to a default.
    for (const auto& way : ways) {
        for (const auto& sw : switches) {
            auto* button = find<gui::SwitchButton>(sw.name);
            QAccessibleInterface* interface = accessible(button);
            EXPECT_EQ(interface->role(), QAccessible::CheckBox);
            const bool before = button->isChecked();
            EXPECT_EQ(interface->state().checked, before);
            // The list of shell calls grows over the whole test, so the count before the flip is
            // what the flip is measured against.
            const std::size_t calls = shell.calls.size();

            way.flip(button);

            const std::string label = std::string(way.what) + " " + sw.name;
            EXPECT_EQ(button->isChecked(), !before) << label;
            EXPECT_EQ(interface->state().checked, !before) << label;
            EXPECT_EQ(saved()[sw.key], !before) << label;
            // A switch with a shell kind must cause exactly one shell call, carrying the new
            // state; a plain setting must cause none.
            if (sw.shell_kind) {
                // Must be fatal: back() below is undefined on an empty list.
                ASSERT_EQ(shell.calls.size(), calls + 1) << label;
                EXPECT_EQ(shell.calls.back().kind, sw.shell_kind) << label;
                EXPECT_EQ(shell.calls.back().enable, !before) << label;
            } else {
                EXPECT_EQ(shell.calls.size(), calls) << label;
            }
            if (std::string(sw.name) == "sw_freeze") {
                // Applied as a click applies it: the preview's header follows.
                EXPECT_EQ(app.single_view().cells()[0][0]->font().underline(), !before) << label;
            }
        }
    }
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(AccessibilityTest, ButtonsAndListsAreNamedForWhatTheyDoOrHold) {
    struct Case {
        const char* widget;
        const char* shown;  // the text the widget shows; nullptr: none
        const char* german;
        const char* english;
    };
    // The "X" buttons show a bare letter, so their accessible name has to say what they do; a list
    // has no caption of its own and is named for its content.
    const Case cases[] = {
        {"btn_clear", "X", "Datei leeren", "Clear file"},
        {"btn_clear_output_dir", "X", "Ausgabe-Verzeichnis leeren", "Clear output folder"},
        {"batch_listbox", nullptr, "Dateiliste", "File list"},
        {"merge_listbox", nullptr, "Dateiliste", "File list"},
        {"btn_batch_remove", "Auswahl entfernen", "Auswahl entfernen", "Remove Selected"},
    };
    // One window serves both languages, so the names must be renewed by the switch and not just
    // set at the start.
    auto& app = open_window();
    for (const char* language : {"Deutsch", "English"}) {
        app.model().window.change_language(language);
        const bool german = std::string(language) == "Deutsch";
        for (const auto& c : cases) {
            QWidget* widget = find(c.widget);
            EXPECT_EQ(accessible(widget)->text(QAccessible::Name),
                      QString::fromUtf8(german ? c.german : c.english))
                << c.widget << " " << language;
            // The visible text is compared only in German, as that column holds the German one;
            // lists drop out because the cast gives null for them.
            if (auto* button = qobject_cast<QAbstractButton*>(widget);
                button && c.shown && german) {
                EXPECT_EQ(button->text(), QString::fromUtf8(c.shown)) << c.widget;
            }
        }
    }
}

TEST_F(AccessibilityTest, TabVisitsTheWidgetsInTheOrderOfTheLayout) {
    struct Case {
        dashboard::View view;
        const char* first;
        std::vector<std::string> order;
    };
    const std::vector<std::string> sidebar = {"btn_single", "btn_batch", "btn_merge",
                                              "btn_settings", "btn_support"};
    // After the view's widgets the sidebar; a scrolling view's own frame (where the keys scroll
    // it) comes last, just before its first widget again.
    auto with_sidebar = [&](std::vector<std::string> names, const char* frame = nullptr) {
        // The view's own names come first, then the five sidebar buttons, then the frame if there
        // is one: Settings gives 16 + 5 + 1 = 22 names.
        names.insert(names.end(), sidebar.begin(), sidebar.end());
        if (frame) {
            names.push_back(frame);
        }
        return names;
    };
    const Case cases[] = {
        {dashboard::View::Single, "file_entry",
         with_sidebar({"file_entry", "btn_clear", "btn_browse", "combo_design", "preview_scroller",
                       "btn_convert"})},
        {dashboard::View::Batch, "btn_batch_add_files",
         with_sidebar({"btn_batch_add_files", "btn_batch_add_folder", "btn_batch_remove",
                       "btn_batch_clear", "batch_listbox", "btn_run_batch"})},
        {dashboard::View::Merge, "btn_merge_add_files",
         with_sidebar({"btn_merge_add_files", "btn_merge_add_folder", "btn_merge_remove",
                       "btn_merge_clear", "rb_merge_tabs", "merge_listbox", "entry_merge_target",
                       "btn_merge_out_browse", "btn_run_merge"})},
        {dashboard::View::Settings, "combo_language",
         with_sidebar(
             {"combo_language", "appearance_mode_menu", "sw_explorer", "sw_open_file", "sw_header",
              "sw_freeze", "sw_filter", "combo_delimiter", "combo_encoding", "sw_detect_values",
              "entry_output_dir", "btn_choose_folder", "btn_clear_output_dir", "sw_integ_context",
              "sw_integ_desktop", "sw_integ_startmenu"},
             "frame_settings")},
        {dashboard::View::Support, "btn_mail", with_sidebar({"btn_mail"}, "frame_support")},
    };
    auto& app = open_window();
    for (const auto& c : cases) {
        app.model().window.select_view(c.view);
        // Lets the events of the view change be processed first, as Tab passes over widgets that
        // are not yet visible.
        QTest::qWait(0);
        EXPECT_EQ(tab_order(find(c.first)), c.order) << dashboard::view_id(c.view);
    }
}

}  // namespace
}  // namespace gui_test
