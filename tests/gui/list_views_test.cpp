// The file lists of the batch and merge views: adding chosen files, folders and drops, removing,
// clearing, and the texts of both views.
#include <QHelpEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolTip>

#include "gui/views/batch_view.hpp"
#include "gui/views/merge_view.hpp"
#include "gui/widgets/fraction_bar.hpp"
#include "gui_fixture.hpp"

namespace gui_test {
namespace {

using Box = gui::Dialogs::Box;

// The widgets of one list view, by name.
struct ListView {
    dashboard::View view;
    // The names below are Qt object names, looked up by find, which reports a failure when no
    // widget of that name and type exists.
    const char* add_files;
    const char* add_folder;
    const char* remove;
    const char* clear;
    const char* list;
};

// Tests loop over this table so that both views keep the same behaviour. Batch comes before Merge,
// and the first test relies on that when it expects Merge to be on display at the end.
const ListView LIST_VIEWS[] = {
    {dashboard::View::Batch, "btn_batch_add_files", "btn_batch_add_folder", "btn_batch_remove",
     "btn_batch_clear", "batch_listbox"},
    {dashboard::View::Merge, "btn_merge_add_files", "btn_merge_add_folder", "btn_merge_remove",
     "btn_merge_clear", "merge_listbox"},
};

// Helpers for tests that work both lists through their buttons. A test queues an answer for the
// file dialog, clicks the button that opens it, and reads the list widget and the recorded boxes.
class ListViewTest : public DashboardTest {
  protected:
    // Triggers the button directly, without a mouse position, so it also works on a view that is
    // not on display. A disabled button does nothing.
    void click(const char* name) { find<QPushButton>(name)->click(); }

    std::vector<std::string> entries(const char* list) {
        std::vector<std::string> texts;
        auto* box = find<QListWidget>(list);
        for (int row = 0; row < box->count(); ++row) {
            texts.push_back(gui::utf8(box->item(row)->text()));
        }
        return texts;
    }

    // Joins without normalising, so "sub/../a.csv" keeps its dots and can be told apart from
    // "a.csv".
    std::string path(const std::string& name) const { return (base / name).string(); }

    static QStringList qpaths(const std::vector<std::string>& paths) {
        QStringList list;
        for (const auto& path : paths) {
            list << QString::fromStdString(path);
        }
        return list;
    }

    // Also checks that each recorded box is an error titled "Fehler", so callers need to compare
    // only the texts. A box of another kind fails here.
    std::vector<QString> box_texts() const {
        std::vector<QString> texts;
        for (const auto& box : dialogs.boxes) {
            EXPECT_EQ(box.kind, Box::Error);
            EXPECT_EQ(box.title, "Fehler");
            texts.push_back(box.text);
        }
        return texts;
    }
};

TEST_F(ListViewTest, ChosenFilesAreListedOnceAndOthersRefusedByName) {
    struct Case {
        const char* what;
        std::vector<std::string> chosen;  // names inside the base folder
        std::vector<std::string> listed;
        std::vector<QString> boxes;
    };
    // None of these files is written to disk, so choosing them is judged by name alone. The last
    // extension decides: data.csv.bak is refused although it contains ".csv".
    const Case cases[] = {
        {"cancelled dialog", {}, {}, {}},
        {"csv in any letter case, in the dialog's order",
         {"b.csv", "A.CSV", "c.Csv"},
         {"b.csv", "A.CSV", "c.Csv"},
         {}},
        {"the same file twice is listed once", {"a.csv", "a.csv"}, {"a.csv"}, {}},
        {"one box per refused file, named without its folder; the rest are added",
         {"a.csv", "notes.txt", "b.csv", "data.csv.bak"},
         {"a.csv", "b.csv"},
         {"Übersprungen: notes.txt ist keine CSV-Datei.",
          "Übersprungen: data.csv.bak ist keine CSV-Datei."}},
        {"texts are compared exactly: other case or separators are another entry",
         {"a.csv", "A.csv", "sub/../a.csv"},
         {"a.csv", "A.csv", "sub/../a.csv"},
         {}},
    };
    auto& app = open_window();
    for (const auto& view : LIST_VIEWS) {
        app.model().window.select_view(view.view);
        for (const auto& c : cases) {
            // Both views share one window and one dialog script, so the list and the boxes are
            // emptied before each case.
            click(view.clear);
            dialogs.boxes.clear();
            std::vector<std::string> chosen;
            for (const auto& name : c.chosen) {
                chosen.push_back(path(name));
            }
            // The answer must be queued before the click, because the dialog takes it while the
            // click is still being handled.
            dialogs.set_next_file_names(qpaths(chosen));
            click(view.add_files);
            std::vector<std::string> expected;
            for (const auto& name : c.listed) {
                expected.push_back(path(name));
            }
            // The comparison includes the order: files stand as the dialog gave them and are not
            // sorted.
            EXPECT_EQ(entries(view.list), expected)
                << dashboard::view_id(view.view) << ": " << c.what;
            // One box for each refused file, in the order chosen, and none when everything was
            // accepted.
            EXPECT_EQ(box_texts(), c.boxes) << dashboard::view_id(view.view) << ": " << c.what;
            EXPECT_EQ(dialogs.file_filters.back(), "CSV Dateien (*.csv)");
        }
        // Adding again what is listed adds nothing.
        click(view.clear);
        // The second answer repeats a file from the first, which shows that duplicates are found
        // across calls and not just within one choice.
        dialogs.set_next_file_names(qpaths({path("a.csv"), path("b.csv")}));
        click(view.add_files);
        dialogs.set_next_file_names(qpaths({path("a.csv")}));
        click(view.add_files);
        EXPECT_EQ(entries(view.list), (std::vector<std::string>{path("a.csv"), path("b.csv")}));
    }
    // Merge was selected last, and adding files has not changed the view.
    EXPECT_EQ(app.model().window.current_view(), dashboard::View::Merge);
}

TEST_F(ListViewTest, FolderGivesItsVisibleCsvFilesSortedAndNothingElse) {
    fs::create_directory(base / "in");
    for (const char* name : {"b.csv", "A.CSV", ".hidden.csv", "notes.txt", "c.Csv"}) {
        test_support::write_file(base / "in" / name, "x\n1\n");
    }
    // A folder named like a CSV file, with a real one inside: neither may be listed.
    fs::create_directory(base / "in" / "sub.csv");
    test_support::write_file(base / "in" / "sub.csv" / "inner.csv", "x\n");
    fs::create_directory(base / "empty");
    test_support::write_file(base / "empty" / "readme.txt", "x\n");
    open_window();
    for (const auto& view : LIST_VIEWS) {
        dialogs.set_next_file_name(QString());  // cancelled
        click(view.add_folder);
        EXPECT_TRUE(entries(view.list).empty());

        // A folder without CSV files adds nothing and, as the check on the boxes below shows,
        // raises no message.
        dialogs.set_next_file_name(QString::fromStdString(path("empty")));
        click(view.add_folder);
        EXPECT_TRUE(entries(view.list).empty()) << dashboard::view_id(view.view);

        // A file listed already keeps its place; the folder adds the others after it.
        dialogs.set_next_file_names(qpaths({path("in/b.csv")}));
        click(view.add_files);
        dialogs.set_next_file_name(QString::fromStdString(path("in")));
        click(view.add_folder);
        // b.csv was there first and stays in front, although the folder's own order is A.CSV,
        // b.csv, c.Csv. Only the two new files are added.
        EXPECT_EQ(entries(view.list),
                  (std::vector<std::string>{path("in/b.csv"), path("in/A.CSV"), path("in/c.Csv")}))
            << dashboard::view_id(view.view);

        dialogs.set_next_file_name(QString::fromStdString(path("in")));
        click(view.add_folder);
        // Adding the same folder again finds all three files listed already.
        EXPECT_EQ(entries(view.list).size(), 3u) << dashboard::view_id(view.view);
        // notes.txt was passed over silently. Files picked one by one get a box when refused;
        // files found in a folder do not.
        EXPECT_TRUE(dialogs.boxes.empty()) << dashboard::view_id(view.view);
    }
}

TEST_F(ListViewTest, RemoveDeletesTheSelectionAndClearEverything) {
    open_window();
    for (const auto& view : LIST_VIEWS) {
        dialogs.set_next_file_names(qpaths({path("a.csv"), path("b.csv"), path("c.csv")}));
        click(view.add_files);
        auto* list = find<QListWidget>(view.list);

        click(view.remove);  // nothing selected
        EXPECT_EQ(entries(view.list).size(), 3u) << dashboard::view_id(view.view);

        // Makes this row the only selected one, whatever was selected before. These lists take
        // several entries, so an earlier selection could otherwise be removed along with it.
        list->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
        click(view.remove);
        EXPECT_EQ(entries(view.list), (std::vector<std::string>{path("a.csv"), path("c.csv")}))
            << dashboard::view_id(view.view);
        // A removed file can be added again.
        dialogs.set_next_file_names(qpaths({path("b.csv")}));
        click(view.add_files);
        EXPECT_EQ(entries(view.list).back(), path("b.csv"));

        // The list is now a, c, b, so row 2 is the b.csv just added again. Removing it and then
        // row 0, which is a.csv, leaves c.csv.
        list->setCurrentRow(2, QItemSelectionModel::ClearAndSelect);
        click(view.remove);
        list->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        click(view.remove);
        EXPECT_EQ(entries(view.list), (std::vector<std::string>{path("c.csv")}))
            << dashboard::view_id(view.view);

        click(view.clear);
        EXPECT_TRUE(entries(view.list).empty()) << dashboard::view_id(view.view);
    }
}

TEST_F(ListViewTest, ListsScrollWhenFullAndShortenLongPathsInTheMiddleWithTheWholeAsTooltip) {
    auto& app = open_window();
    // 120 letters make the path wider than the list. All long paths share this beginning, so only
    // their ends tell them apart.
    const std::string deep = "/srv/" + std::string(120, 'v') + "/";
    // Contains tags and an ampersand, which a tooltip would treat as markup if they were not
    // escaped.
    const std::string marked = deep + "<b>quartal</b> & bericht_2024.csv";
    for (const auto& view : LIST_VIEWS) {
        SCOPED_TRACE(std::string(dashboard::view_id(view.view)));
        auto& files = view.view == dashboard::View::Batch ? app.model().batch.list()
                                                          : app.model().merge.list();
        auto* list = find<QListWidget>(view.list);
        // Waits until the widget has this many rows, then runs the event loop 20 ms more so that
        // sizes and scroll bars are settled. The comma expression makes that second wait count as
        // true; if the rows never arrive, the result is false.
        const auto laid_out = [&](int count) {
            return wait_until([&] { return list->count() == count; }) &&
                   (QTest::qWait(20), true);  // rows are laid out after the event loop ran
        };
        app.model().window.select_view(view.view);
        files.add_unique({"/kurz.csv", "/auch/kurz.csv"});
        ASSERT_TRUE(laid_out(2));
        // Two short rows fit, so the scroll bar must not show yet. This is what gives the later
        // check its meaning.
        EXPECT_FALSE(list->verticalScrollBar()->isVisible());

        // Listed while the view is hidden, as a drop does before it shows the view.
        app.model().window.select_view(dashboard::View::Single);
        std::vector<std::string> long_paths = {marked};
        for (int i = 0; i < 40; ++i) {
            long_paths.push_back(deep + "bericht_filiale_" + std::to_string(i) + ".csv");
        }
        files.add_unique(long_paths);
        app.model().window.select_view(view.view);
        // The 2 short paths, the marked one and the 40 from the loop make 43.
        ASSERT_TRUE(laid_out(43));
        EXPECT_TRUE(list->verticalScrollBar()->isVisible());

        // Rows are as wide as the list: the text is shortened, nothing runs off to the right.
        const QRect row = list->visualItemRect(list->item(2));
        // Row 2 is the marked path, the first one added after the two short ones.
        EXPECT_LE(row.width(), list->viewport()->width());
        // A maximum of 0 means there is nothing to scroll to sideways.
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
        // Works out the shortened text with the list's own font and elide mode, as the painted
        // text cannot be read back. Cutting in the middle keeps the end of the path; cutting on
        // the right would lose the file name and fail the check below.
        const QString shown =
            QFontMetrics(list->font())
                .elidedText(list->item(2)->text(), list->textElideMode(), row.width());
        EXPECT_TRUE(shown.endsWith("bericht_2024.csv")) << shown.toStdString();

        // The tooltip shows the whole path, markup as text.
        QHelpEvent hover(QEvent::ToolTip, row.center(),
                         list->viewport()->mapToGlobal(row.center()));
        // Goes to the viewport, whose coordinates the row's rectangle uses, and is handled before
        // the call returns, so the tooltip can be read at once.
        QApplication::sendEvent(list->viewport(), &hover);
        // The escaped form is expected: "<b>" must be in the tooltip as "&lt;b&gt;", or it would
        // turn the text bold instead of showing.
        EXPECT_TRUE(QToolTip::text().contains(QString::fromStdString(marked).toHtmlEscaped()))
            << QToolTip::text().toStdString();
        // The tooltip is shared by the whole application; left open, it could answer for the next
        // view's check.
        QToolTip::hideText();
        files.clear();
    }
}

TEST_F(ListViewTest, DroppedFilesGoToTheListOfTheViewOnDisplay) {
    auto& app = open_window();
    const auto a = write_csv("a.csv", "x\n1\n");
    const auto b = write_csv("b.CSV", "x\n2\n");
    fs::create_directory(base / "more");
    test_support::write_file(base / "more" / "d.csv", "x\n");
    test_support::write_file(base / "more" / "c.csv", "x\n");

    app.model().window.select_view(dashboard::View::Batch);
    app.model().receive_drop({a.string()});
    // Mixes a new file, one listed already, a folder and a missing path. a.csv keeps its place,
    // b.CSV follows, then the folder's c.csv and d.csv in sorted order, and the missing file is
    // left out.
    app.model().receive_drop(
        {b.string(), a.string(), (base / "more").string(), (base / "gone.csv").string()});
    EXPECT_EQ(
        entries("batch_listbox"),
        (std::vector<std::string>{a.string(), b.string(), path("more/c.csv"), path("more/d.csv")}));
    EXPECT_EQ(app.model().window.current_view(), dashboard::View::Batch);

    app.model().window.select_view(dashboard::View::Merge);
    // The same file twice in a single drop is listed once.
    app.model().receive_drop({b.string(), b.string()});
    EXPECT_EQ(entries("merge_listbox"), (std::vector<std::string>{b.string()}));
    EXPECT_EQ(app.model().window.current_view(), dashboard::View::Merge);
    // The batch list still has its four entries: a drop reaches only the view on display.
    EXPECT_EQ(entries("batch_listbox").size(), 4u);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ListViewTest, BarsShowTheirRunsAndTheBatchClearEmptiesItsBar) {
    auto& app = open_window();
    auto* batch_bar = find<gui::FractionBar>("batch_progress");
    auto* merge_bar = find<gui::FractionBar>("merge_progress");
    EXPECT_EQ(batch_bar->get(), 0.0);
    // isVisibleTo asks whether the widget would show if the given view did, so the answer does not
    // depend on which view is on display.
    EXPECT_TRUE(batch_bar->isVisibleTo(&app.batch_view()));
    EXPECT_FALSE(merge_bar->isVisibleTo(&app.merge_view()));  // hidden between merges
    // The cancel buttons show only while a run goes on; the progress line once one started.
    for (auto* view :
         {static_cast<QWidget*>(&app.batch_view()), static_cast<QWidget*>(&app.merge_view())}) {
        // Both views have a button of this name, so each view is searched by itself and not the
        // whole window.
        EXPECT_FALSE(view->findChild<QPushButton*>("btn_cancel")->isVisibleTo(view));
    }
    EXPECT_FALSE(find<QLabel>("label_progress")->isVisibleTo(&app.batch_view()));
    click("btn_merge_clear");
    // Clearing the merge list must not bring its hidden bar into view.
    EXPECT_FALSE(merge_bar->isVisibleTo(&app.merge_view()));
    click("btn_batch_clear");
    EXPECT_EQ(batch_bar->get(), 0.0);
}

TEST_F(ListViewTest, MergeModeAndTargetFollowTheirWidgets) {
    auto& app = open_window();
    auto& merge = app.model().merge;
    EXPECT_EQ(merge.mode(), "tabs");
    EXPECT_TRUE(find<QRadioButton>("rb_merge_tabs")->isChecked());
    // From widget to model first; set_mode below goes the other way and must move the radio
    // buttons.
    find<QRadioButton>("rb_merge_append")->click();
    EXPECT_EQ(merge.mode(), "append");
    EXPECT_FALSE(find<QRadioButton>("rb_merge_tabs")->isChecked());
    merge.set_mode("tabs");
    EXPECT_TRUE(find<QRadioButton>("rb_merge_tabs")->isChecked());

    auto* entry = find<QLineEdit>("entry_merge_target");
    EXPECT_TRUE(entry->text().isEmpty());
    EXPECT_TRUE(entry->placeholderText().isEmpty());
    // The entry has a fixed width, so the length of a path does not change the layout.
    EXPECT_EQ(entry->width(), 300);
    QTest::keyClicks(entry, "out");
    // The model has the text as soon as it is typed, with no Return and no change of focus.
    EXPECT_EQ(merge.target(), "out");

    dialogs.set_next_file_name(QString());  // cancelled: the target stays
    click("btn_merge_out_browse");
    EXPECT_EQ(entry->text(), "out");
    dialogs.set_next_file_name(QString::fromStdString(path("Gesamt.xlsx")));
    click("btn_merge_out_browse");
    // Choosing a file replaces the typed "out" in the model and in the entry alike.
    EXPECT_EQ(merge.target(), path("Gesamt.xlsx"));
    EXPECT_EQ(entry->text().toStdString(), path("Gesamt.xlsx"));
    // One filter; a name typed without extension gets ".xlsx" from the dialog.
    EXPECT_EQ(dialogs.file_filters.back(), "Excel (*.xlsx)");
    // Only the suffix passed to the dialog is checked, since the scripted dialog returns its
    // answer as given and adds nothing.
    EXPECT_EQ(dialogs.default_suffixes.back(), "xlsx");
}

TEST_F(ListViewTest, BothViewsFollowTheLanguage) {
    auto& app = open_window();
    // A listed file and a target are set before the switch, so that the end of the test can show
    // they survive it.
    dialogs.set_next_file_names(qpaths({path("a.csv")}));
    click("btn_merge_add_files");
    app.model().merge.set_target("ziel.xlsx");
    app.model().window.change_language("English");
    // Labels have a table of their own, because QLabel is not a QAbstractButton and the lookup is
    // by type.
    const std::pair<const char*, const char*> english[] = {
        {"lbl_batch_title", "Batch Processing"},
        {"lbl_merge_title", "Merge Files"},
        {"lbl_merge_target", "Target File:"},
    };
    for (const auto& [name, text] : english) {
        EXPECT_EQ(find<QLabel>(name)->text(), text) << name;
    }
    const std::pair<const char*, const char*> buttons[] = {
        {"btn_batch_add_files", "Add Files"},
        {"btn_batch_add_folder", "Add Folder"},
        {"btn_batch_remove", "Remove Selected"},
        {"btn_batch_clear", "Clear List"},
        {"btn_run_batch", "Start Batch Conversion"},
        {"btn_merge_add_files", "Add Files"},
        {"btn_merge_add_folder", "Add Folder"},
        {"btn_merge_remove", "Remove Selected"},
        {"btn_merge_clear", "Clear List"},
        {"btn_merge_out_browse", "Save as..."},
        {"btn_run_merge", "Merge Files Now"},
        {"btn_cancel", "Cancel"},
        {"rb_merge_tabs", "Into separate tabs (worksheets)"},
        {"rb_merge_append", "Append (same columns)"},
    };
    for (const auto& [name, text] : buttons) {
        // QAbstractButton is the common base of push buttons and radio buttons, so one lookup
        // serves both.
        EXPECT_EQ(find<QAbstractButton>(name)->text(), text) << name;
    }
    // Only the captions are translated; the user's entries, the target and the merge mode stay as
    // they were.
    EXPECT_EQ(entries("merge_listbox"), (std::vector<std::string>{path("a.csv")}));
    EXPECT_EQ(app.model().merge.target(), "ziel.xlsx");
    EXPECT_EQ(app.model().merge.mode(), "tabs");
}

TEST_F(ListViewTest, ListsFollowTheAppearance) {
    // The fixture's desktop scheme is light, so the dark colours expected below can only come from
    // the configured mode.
    auto& app = open_window(R"({"appearance_mode": "Dark"})");
    for (QListWidget* list :
         {find<QListWidget>("batch_listbox"), find<QListWidget>("merge_listbox")}) {
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->palette().color(QPalette::Base), QColor("#2b2b2b"));
        EXPECT_EQ(list->palette().color(QPalette::Text), QColor("#eeeeee"));
        EXPECT_EQ(list->palette().color(QPalette::Highlight), QColor("#1f538d"));
    }
    // Switches while the window is open: the existing lists must take the new palette without
    // being built again.
    app.model().window.change_appearance("Light");
    for (QListWidget* list :
         {find<QListWidget>("batch_listbox"), find<QListWidget>("merge_listbox")}) {
        EXPECT_EQ(list->palette().color(QPalette::Base), QColor("#ffffff"));
        EXPECT_EQ(list->palette().color(QPalette::Text), QColor("#000000"));
        // The highlight is the same in both modes; only the background and the text change.
        EXPECT_EQ(list->palette().color(QPalette::Highlight), QColor("#1f538d"));
    }
}

}  // namespace
}  // namespace gui_test
