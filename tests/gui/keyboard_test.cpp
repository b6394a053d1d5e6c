// The dashboard by keyboard: the keys of each view (browse or add files, start the run, delete
// the selected entries), Ctrl+1 to Ctrl+5 for the views, and lists that take several entries at
// once.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "gui_fixture.hpp"

namespace gui_test {
namespace {

using Box = gui::Dialogs::Box;

// Drives the window with simulated keys and clicks and checks the view shown, the dialogs asked
// for and the file lists. Tests open the window through open_active_window, because press sends
// keys to the focused widget and an inactive window has none. They select a view, set the focus or
// click rows, press the keys, and then compare the list widgets and models or what ScriptedDialogs
// recorded.
class KeyboardTest : public DashboardTest {
  protected:
    gui::DashboardApp& open_active_window() {
        auto& app = open_window();
        app.activateWindow();
        // An EXPECT, because gtest's ASSERT macros return without a value and cannot stand in a
        // function that returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&app));
        return app;
    }

    // Keys pressed where the focus is, as the user presses them.
    static void press(QKeyCombination keys) {
        QWidget* target = QApplication::focusWidget();
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
    }

    // Reads the texts from the widget, not from the model, so that the two can be compared.
    std::vector<std::string> listed(const char* list) {
        std::vector<std::string> texts;
        auto* box = find<QListWidget>(list);
        for (int row = 0; row < box->count(); ++row) {
            texts.push_back(gui::utf8(box->item(row)->text()));
        }
        return texts;
    }

    void click_row(QListWidget* list, int row, Qt::KeyboardModifiers modifiers = {}) {
        // The rectangle is in viewport coordinates, and the viewport is what receives the mouse,
        // so the click goes there and not to the list itself. The row has to be laid out and in
        // sight.
        const QRect place = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, place.center());
    }
};

TEST_F(KeyboardTest, CtrlAndANumberShowTheViewsInSidebarOrder) {
    auto& app = open_active_window();
    find("file_entry")->setFocus();
    // Ctrl+1 comes last so that it has to lead back from another view.
    const std::pair<Qt::Key, dashboard::View> keys[] = {
        {Qt::Key_2, dashboard::View::Batch},    {Qt::Key_3, dashboard::View::Merge},
        {Qt::Key_4, dashboard::View::Settings}, {Qt::Key_5, dashboard::View::Support},
        {Qt::Key_1, dashboard::View::Single},
    };
    for (const auto& [key, view] : keys) {
        // Each key goes to whatever has the focus after the previous switch, so this also needs
        // the window to keep a focused widget when a view is hidden.
        press(Qt::CTRL | key);
        EXPECT_EQ(app.model().window.current_view(), view) << dashboard::view_id(view);
    }
}

TEST_F(KeyboardTest, EachViewsKeysReachItsOwnButtonsOnly) {
    struct Case {
        dashboard::View view;
        const char* focus;  // where the user is when pressing the keys
        QKeyCombination keys;
        // May be empty. Cases that open a file dialog must queue an answer here, or
        // ScriptedDialogs reports a failure.
        std::function<void(ScriptedDialogs&)> prepare;
        std::function<void(const ScriptedDialogs&)> check;
    };
    // Builds a check that exactly one file dialog opened, with these filters, and no box. The text
    // is captured by value because the check runs long after this call has returned.
    const auto opened_picker = [](const QString& filters) {
        return [filters](const ScriptedDialogs& d) {
            ASSERT_EQ(d.file_filters.size(), 1u);
            EXPECT_EQ(d.file_filters[0], filters);
            EXPECT_TRUE(d.boxes.empty());
        };
    };
    // Builds a check for a single warning. With no files entered, the warning is the sign that the
    // key reached the view's run button.
    const auto warned = [](const QString& text) {
        return [text](const ScriptedDialogs& d) {
            ASSERT_EQ(d.boxes.size(), 1u);
            EXPECT_EQ(d.boxes[0].kind, Box::Warning);
            EXPECT_EQ(d.boxes[0].text, text);
        };
    };
    // Return and the keypad's Enter are different keys in Qt, so both are tried. The focus varies
    // between entries, a list, a combo box and a button, since the keys belong to the view and not
    // to one widget. In the merge view Ctrl+O adds source files even from the target entry.
    const Case cases[] = {
        {dashboard::View::Single, "file_entry", Qt::CTRL | Qt::Key_O,
         [](ScriptedDialogs& d) { d.set_next_file_name(""); },
         opened_picker("CSV Dateien (*.csv);;Alle Dateien (*)")},
        {dashboard::View::Single, "file_entry", Qt::CTRL | Qt::Key_Return, nullptr,
         warned("Bitte wählen Sie zuerst eine existierende Datei aus.")},
        {dashboard::View::Single, "combo_design", Qt::CTRL | Qt::Key_Enter, nullptr,
         warned("Bitte wählen Sie zuerst eine existierende Datei aus.")},
        {dashboard::View::Batch, "batch_listbox", Qt::CTRL | Qt::Key_O,
         [](ScriptedDialogs& d) { d.set_next_file_names({}); },
         opened_picker("CSV Dateien (*.csv)")},
        {dashboard::View::Batch, "btn_batch_clear", Qt::CTRL | Qt::Key_Return, nullptr,
         warned("Bitte Dateien hinzufügen.")},
        {dashboard::View::Merge, "entry_merge_target", Qt::CTRL | Qt::Key_O,
         [](ScriptedDialogs& d) { d.set_next_file_names({}); },
         opened_picker("CSV Dateien (*.csv)")},
        {dashboard::View::Merge, "entry_merge_target", Qt::CTRL | Qt::Key_Return, nullptr,
         warned("Mindestens 2 Dateien auswählen.")},
        // The settings and help views take none of these keys.
        {dashboard::View::Settings, "combo_language", Qt::CTRL | Qt::Key_O, nullptr,
         [](const ScriptedDialogs& d) {
             // No answer was queued, so a dialog opened by mistake would leave a filter here and
             // fail in ScriptedDialogs as well.
             EXPECT_TRUE(d.file_filters.empty());
             EXPECT_TRUE(d.boxes.empty());
         }},
        {dashboard::View::Support, "btn_mail", Qt::CTRL | Qt::Key_Return, nullptr,
         [](const ScriptedDialogs& d) { EXPECT_TRUE(d.boxes.empty()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(dashboard::view_id(c.view)) + " " + c.focus + " " +
                     QKeySequence(c.keys).toString().toStdString());
        auto& app = open_active_window();
        // The view is selected before the focus is set, since a widget on a hidden view cannot
        // hold the focus.
        app.model().window.select_view(c.view);
        find(c.focus)->setFocus();
        if (c.prepare) {
            c.prepare(dialogs);
        }
        press(c.keys);
        c.check(dialogs);
        EXPECT_EQ(app.model().window.current_view(), c.view);
        // Each case starts with a new window and an empty script; otherwise the counts of one
        // dialog or one box would include earlier cases.
        window.reset();
        dialogs = ScriptedDialogs();
    }
}

TEST_F(KeyboardTest, ListsTakeSeveralEntriesAndRemoveThemAllByButtonOrDelete) {
    struct Case {
        const char* what;
        // Row and modifiers of each click, in order; later clicks change the selection made by
        // earlier ones.
        std::vector<std::pair<int, Qt::KeyboardModifiers>> clicks;
        bool by_delete_key;
        std::vector<std::string> left;
    };
    // In the last case the click on row 0 and the Shift click on row 4 select all five rows. The
    // Ctrl click then takes row 2 out again, so Delete leaves only c.csv.
    const Case cases[] = {
        {"one entry, by button", {{1, {}}}, false, {"a.csv", "c.csv", "d.csv", "e.csv"}},
        {"entries apart with Ctrl, by button",
         {{0, {}}, {2, Qt::ControlModifier}, {4, Qt::ControlModifier}},
         false,
         {"b.csv", "d.csv"}},
        {"a range with Shift, by Delete",
         {{1, {}}, {3, Qt::ShiftModifier}},
         true,
         {"a.csv", "e.csv"}},
        {"Ctrl takes one back out, by Delete",
         {{0, {}}, {4, Qt::ShiftModifier}, {2, Qt::ControlModifier}},
         true,
         {"c.csv"}},
    };
    const std::pair<const char*, const char*> views[] = {{"batch_listbox", "btn_batch_remove"},
                                                         {"merge_listbox", "btn_merge_remove"}};
    auto& app = open_active_window();
    for (const auto& [list_name, remove_name] : views) {
        const bool batch = std::string(list_name) == "batch_listbox";
        // The view must be on display, because the clicks need rows with a real position.
        app.model().window.select_view(batch ? dashboard::View::Batch : dashboard::View::Merge);
        auto& files = batch ? app.model().batch.list() : app.model().merge.list();
        for (const auto& c : cases) {
            files.clear();
            files.add_unique({"a.csv", "b.csv", "c.csv", "d.csv", "e.csv"});
            auto* list = find<QListWidget>(list_name);
            for (const auto& [row, modifiers] : c.clicks) {
                click_row(list, row, modifiers);
            }
            if (c.by_delete_key) {
                QTest::keyClick(list, Qt::Key_Delete);
            } else {
                find<QPushButton>(remove_name)->click();
            }
            EXPECT_EQ(listed(list_name), c.left) << list_name << ": " << c.what;
            // The widget and the model must agree; a row removed only on screen would pass the
            // check above and fail here.
            EXPECT_EQ(files.entries(), c.left) << list_name << ": " << c.what;
        }
    }
}

TEST_F(KeyboardTest, DeleteGoesOnFromWhereEntriesWentAndSparesTheTargetEntry) {
    auto& app = open_active_window();
    app.model().window.select_view(dashboard::View::Merge);
    app.model().merge.list().add_unique({"a.csv", "b.csv", "c.csv"});
    auto* list = find<QListWidget>("merge_listbox");
    list->setFocus();
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Delete);
    QTest::keyClick(list, Qt::Key_Delete);  // now "c.csv", the entry after the one removed
    // The first Delete took b.csv and moved the current row to c.csv, which the second one took.
    EXPECT_EQ(listed("merge_listbox"), std::vector<std::string>{"a.csv"});

    // In the target entry Delete deletes a character, not list entries.
    auto* target = find<QLineEdit>("entry_merge_target");
    target->setFocus();
    QTest::keyClicks(target, "ziel.xlsx");
    QTest::keyClick(target, Qt::Key_Home);
    QTest::keyClick(target, Qt::Key_Delete);
    EXPECT_EQ(target->text(), "iel.xlsx");
    // Makes a.csv current again, so that Delete would have an entry to remove if the key reached
    // the list.
    list->setCurrentRow(0);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Delete);
    EXPECT_EQ(listed("merge_listbox"), std::vector<std::string>{"a.csv"});
}

TEST_F(KeyboardTest, ClosingTheWindowWithTheFocusInAnEntryTouchesNoModelThatIsGone) {
    // The window's widgets were deleted after its model; the focused entry then committed its
    // text into the model that was gone.
    for (const char* entry_name : {"file_entry", "entry_output_dir", "entry_merge_target"}) {
        open_active_window();
        QWidget* entry = find(entry_name);
        // The name is compared as std::string because two char pointers would compare addresses.
        // Its view is shown first so that the entry can take the focus.
        window->model().window.select_view(
            entry_name == std::string("file_entry")           ? dashboard::View::Single
            : entry_name == std::string("entry_merge_target") ? dashboard::View::Merge
                                                              : dashboard::View::Settings);
        entry->setFocus();
        QTest::keyClicks(entry, "x.csv");
        // Destroys the window while the entry still has the focus and freshly typed text. There is
        // no expectation to read afterwards: the test passes if this runs through.
        window.reset();
    }
}

}  // namespace
}  // namespace gui_test
