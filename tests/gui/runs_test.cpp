// Batch and merge runs from the window: their checks, the background thread with its progress
// posted to the window's thread in order, the result messages, both runs at once, and closing the
// window while a run goes on.
#include <atomic>
#include <fstream>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <QLabel>

#include "app/desktop_bridge.hpp"
#include "gui/views/batch_view.hpp"
#include "gui/views/merge_view.hpp"
#include "gui/widgets/fraction_bar.hpp"
#include "gui_fixture.hpp"
#include "support/recording_desktop.hpp"
#include "support/workbook_readback.hpp"

namespace gui_test {
namespace {

using Box = gui::Dialogs::Box;
using Kind = test_support::RecordingDesktop::Kind;

// Reading strictly as UTF-8 makes a Latin-1 file fail, which is the failing file of these runs.
constexpr const char* STRICT_CONFIG =
    R"({"auto_open_explorer": false, "auto_open_file": false, "encoding_override": "UTF-8"})";
// The literal is split because a hex escape takes every hex digit that follows, and the "e" would
// become part of it. The byte DF is a sharp s in Latin-1; in UTF-8 it opens a two-byte sequence
// that needs a continuation byte, which "e" is not, so strict decoding fails.
constexpr const char* LATIN1_CSV =
    "Stra\xdf"
    "e;Ort\nA;B\n";

// What a progress bar went through, and whether every change was made on the window's thread.
// The connection is direct, so the check runs on the thread that changed the bar (a queued one
// would move it to the window's thread and hide a change made elsewhere).
class BarRecorder : public QObject {
  public:
    explicit BarRecorder(gui::FractionBar* bar) : bar_(bar) {
        QObject::connect(
            bar, &QProgressBar::valueChanged, this,
            [this](int value) {
                steps.push_back(std::to_string(value));
                on_window_thread = on_window_thread && std::this_thread::get_id() == window_thread_;
            },
            Qt::DirectConnection);
        // The bar shows and hides with the row that holds it and the cancel button.
        bar->parentWidget()->parentWidget()->installEventFilter(this);
    }
    std::vector<std::string> steps;
    bool on_window_thread = true;

  protected:
    // The ToParent events report the widget's own showing and hiding relative to its parent. They
    // arrive even when the view around it is not on screen, which the tests rely on as they do not
    // select the view first.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ShowToParent) {
            steps.push_back("show");
        } else if (event->type() == QEvent::HideToParent) {
            steps.push_back("hide");
        }
        // The event is only watched and goes on to the widget.
        return false;
    }

  private:
    gui::FractionBar* bar_;
    std::thread::id window_thread_ = std::this_thread::get_id();
};

// Shared ground of the run tests. Two recorders must be kept apart: `dialogs` holds the messages
// of the window itself, `files` the calls that reach the platform desktop, such as the error box
// for a file that cannot be converted.
class RunTest : public DashboardTest {
  protected:
    // click() works on a button whose view is not showing, and does nothing on a disabled one.
    void click(const char* name) { find<QPushButton>(name)->click(); }

    // Writes prefix0.csv, prefix1.csv and so on, and returns their paths in that order. Row 2 of
    // teil0.csv reads "2;Zeile 2 von teil0;6,5", so each row tells its file. The prefix may name a
    // folder, as in "merge/m", but the folder must exist already: nothing here creates it or
    // checks that the file could be opened.
    std::vector<std::string> make_inputs(const std::string& prefix, int count, int rows = 3) {
        std::vector<std::string> paths;
        for (int n = 0; n < count; ++n) {
            const auto path = base / (prefix + std::to_string(n) + ".csv");
            std::ofstream out(path, std::ios::binary);
            out << "Nummer;Name;Betrag\n";
            for (int row = 0; row < rows; ++row) {
                out << row << ";Zeile " << row << " von " << prefix << n << ";" << row * 3
                    << ",5\n";
            }
            paths.push_back(path.string());
        }
        return paths;
    }

    // Runs the event loop until the next box arrives; returns it.
    ScriptedDialogs::Shown next_box() {
        // The count is taken at the call, so a box that is already there is not returned. Call
        // this right after the click that starts the run, before the event loop has had a chance
        // to deliver the result.
        const std::size_t seen = dialogs.boxes.size();
        EXPECT_TRUE(wait_until([&] { return dialogs.boxes.size() > seen; }, 60000));
        // After a timeout an empty box goes back, so the caller's comparisons fail instead of an
        // index past the end.
        if (dialogs.boxes.size() <= seen) {
            return {};
        }
        return dialogs.boxes[seen];
    }

    // Tests wait for the button after a result box instead of checking it at once, so they do not
    // depend on which of the two comes first.
    bool wait_enabled(const char* button) {
        return wait_until([&] { return find<QPushButton>(button)->isEnabled(); }, 60000);
    }

    // The order of these two matters: `quiet` is destroyed first and so never refers to a recorder
    // that is gone.
    test_support::RecordingDesktop files;
    platform::ScopedDesktop quiet{files};
};

TEST_F(RunTest, EmptyBatchListIsRefused) {
    auto& app = open_window(STRICT_CONFIG);
    click("btn_run_batch");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].kind, Box::Warning);
    EXPECT_EQ(dialogs.boxes[0].title, "Hinweis");
    EXPECT_EQ(dialogs.boxes[0].text, "Bitte Dateien hinzufügen.");
    EXPECT_TRUE(find<QPushButton>("btn_run_batch")->isEnabled());
    EXPECT_EQ(running_runs(app), 0);
}

// A run takes the settings as saved; when they cannot be saved (a folder stands where
// config.json belongs) the user is told and nothing starts.
TEST_F(RunTest, BatchAndMergeDoNotStartWhenTheSettingsCannotBeSaved) {
    auto& app = open_window(STRICT_CONFIG);
    const auto inputs = make_inputs("teil", 2);
    app.model().batch.list().add_unique(inputs);
    app.model().merge.list().add_unique(inputs);
    app.model().merge.set_target((base / "merged.xlsx").string());
    fs::remove(base / "config.json");
    fs::create_directory(base / "config.json");

    for (const char* button : {"btn_run_batch", "btn_run_merge"}) {
        SCOPED_TRACE(button);
        dialogs.boxes.clear();
        click(button);
        EXPECT_TRUE(find<QPushButton>(button)->isEnabled());
        EXPECT_EQ(running_runs(app), 0);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].kind, Box::Error);
        EXPECT_TRUE(dialogs.boxes[0].text.contains("config.json"))
            << dialogs.boxes[0].text.toStdString();
    }
    QTest::qWait(50);
    EXPECT_EQ(dialogs.boxes.size(), 1u) << "no run reports anything later";
    EXPECT_EQ(test_support::folder_listing(base.dir()),
              (std::vector<std::string>{"config.json", "teil0.csv", "teil1.csv"}));
}

TEST_F(RunTest, BatchOfFourWithOneFailingShowsOneBoxNamingItOnTheWindowThread) {
    auto& app = open_window(STRICT_CONFIG);
    auto inputs = make_inputs("ok", 3);
    const auto broken = write_csv("kaputt.csv", LATIN1_CSV);
    inputs.insert(inputs.begin() + 1, broken.string());
    app.model().batch.list().add_unique(inputs);
    BarRecorder bar(find<gui::FractionBar>("batch_progress"));

    click("btn_run_batch");
    // The button waits for the run; the cancel button shows beside the bar meanwhile.
    EXPECT_FALSE(find<QPushButton>("btn_run_batch")->isEnabled());
    EXPECT_TRUE(find<QPushButton>("btn_run_merge")->isEnabled());
    EXPECT_TRUE(
        app.batch_view().findChild<QPushButton*>("btn_cancel")->isVisibleTo(&app.batch_view()));

    const auto box = next_box();
    EXPECT_EQ(box.kind, Box::Information);
    EXPECT_EQ(box.title, "Fertig");
    // The failed file's line names it and its cause.
    EXPECT_TRUE(
        box.text.startsWith("3 von 4 Dateien konvertiert.\n\nNicht konvertiert:\nkaputt.csv: "))
        << box.text.toStdString();
    EXPECT_EQ(box.thread, std::this_thread::get_id());
    EXPECT_TRUE(wait_enabled("btn_run_batch"));
    EXPECT_FALSE(
        app.batch_view().findChild<QPushButton*>("btn_cancel")->isVisibleTo(&app.batch_view()));

    // One value per finished file, failed ones included, in order; the bar stays full.
    EXPECT_EQ(bar.steps, (std::vector<std::string>{"2500", "5000", "7500", "10000"}));
    EXPECT_TRUE(bar.on_window_thread);
    EXPECT_EQ(find<gui::FractionBar>("batch_progress")->get(), 1.0);
    EXPECT_TRUE(find<QLabel>("label_progress")->text().startsWith("4 von 4 Dateien – "));
    for (const auto& input : inputs) {
        const bool converted = input != broken.string();
        EXPECT_EQ(fs::exists(fs::path(input).replace_extension(".xlsx")), converted) << input;
    }
    // No box per failed file.
    EXPECT_TRUE(files.calls().empty());
    EXPECT_EQ(dialogs.boxes.size(), 1u);

    // The next run starts its bar at 0.
    app.model().window.change_language("English");
    click("btn_run_batch");
    EXPECT_EQ(find<gui::FractionBar>("batch_progress")->get(), 0.0);
    const auto english = next_box().text;
    EXPECT_TRUE(english.startsWith("Converted 3 of 4 files.\n\nNot converted:\nkaputt.csv: "))
        << english.toStdString();
    EXPECT_TRUE(wait_enabled("btn_run_batch"));
    click("btn_batch_clear");
    EXPECT_EQ(find<gui::FractionBar>("batch_progress")->get(), 0.0);
}

TEST_F(RunTest, CancelStopsTheBatchCleanlyAndKeepsTheList) {
    auto& app = open_window(STRICT_CONFIG);
    const auto inputs = make_inputs("gross", 8, 40000);
    app.model().batch.list().add_unique(inputs);
    click("btn_run_batch");
    auto* cancel = app.batch_view().findChild<QPushButton*>("btn_cancel");
    ASSERT_TRUE(cancel->isVisibleTo(&app.batch_view()));
    cancel->click();
    const auto box = next_box();
    EXPECT_TRUE(box.text.startsWith("Angehalten: ")) << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith(" von 8 Dateien konvertiert.")) << box.text.toStdString();
    EXPECT_TRUE(wait_enabled("btn_run_batch"));
    EXPECT_EQ(find<QListWidget>("batch_listbox")->count(), 8);
    for (const auto& name : test_support::folder_listing(base.dir())) {
        const auto extension = fs::path(name).extension();
        EXPECT_TRUE(extension == ".csv" || extension == ".xlsx" || name == "config.json") << name;
    }
}

TEST_F(RunTest, MergeChecksTheCountBeforeTheTarget) {
    struct Case {
        int files;
        const char* target;
        const char* text;
    };
    const Case cases[] = {
        {0, "", "Mindestens 2 Dateien auswählen."},
        {1, "ziel.xlsx", "Mindestens 2 Dateien auswählen."},
        {1, "", "Mindestens 2 Dateien auswählen."},
        {2, "", "Bitte ein Ziel angeben."},
    };
    auto& app = open_window(STRICT_CONFIG);
    const auto inputs = make_inputs("m", 2);
    for (const auto& c : cases) {
        app.model().merge.list().clear();
        app.model().merge.list().add_unique({inputs.begin(), inputs.begin() + c.files});
        app.model().merge.set_target(c.target);
        dialogs.boxes.clear();
        click("btn_run_merge");
        ASSERT_EQ(dialogs.boxes.size(), 1u) << c.files << " " << c.target;
        EXPECT_EQ(dialogs.boxes[0].kind, Box::Warning);
        EXPECT_EQ(dialogs.boxes[0].title, "Hinweis");
        EXPECT_EQ(dialogs.boxes[0].text, c.text) << c.files << " " << c.target;
        EXPECT_TRUE(find<QPushButton>("btn_run_merge")->isEnabled());
        EXPECT_EQ(running_runs(app), 0);
    }
}

TEST_F(RunTest, MergeBarShowsOnlyWhileAMergeRunsWhateverItsOutcome) {
    auto& app = open_window(STRICT_CONFIG);
    auto& merge = app.model().merge;
    auto* view = &app.merge_view();
    auto* progress = find<gui::FractionBar>("merge_progress");
    EXPECT_FALSE(progress->isVisibleTo(view));
    const auto inputs = make_inputs("teil", 3);
    merge.list().add_unique(inputs);
    bool bar_shown_at_result = false;
    dialogs.on_box = [&](const ScriptedDialogs::Shown&) {
        bar_shown_at_result = progress->isVisibleTo(view);
    };

    struct Case {
        const char* what;
        const char* mode;
        fs::path target;
        bool merged;
        std::vector<std::string> steps;
    };
    fs::create_directory(base / "ein Ordner.xlsx");
    const Case cases[] = {
        // The bar starts at 0, where it already is: no change to see but the showing.
        {"tabs", "tabs", base / "tabs.xlsx", true, {"show", "3333", "6667", "10000", "hide"}},
        {"append",
         "append",
         base / "append.xlsx",
         true,
         {"show", "0", "3333", "6667", "10000", "hide"}},
        {"target in a missing folder",
         "tabs",
         base / "fehlt" / "x.xlsx",
         false,
         {"show", "0", "hide"}},
        {"target that is a folder", "append", base / "ein Ordner.xlsx", false, {"show", "hide"}},
    };
    for (const auto& c : cases) {
        BarRecorder bar(progress);
        merge.set_mode(c.mode);
        merge.set_target(c.target.string());
        dialogs.boxes.clear();
        files.clear();
        click("btn_run_merge");
        EXPECT_FALSE(find<QPushButton>("btn_run_merge")->isEnabled()) << c.what;
        EXPECT_TRUE(wait_until([&] { return running_runs(app) == 0; }, 60000));
        EXPECT_TRUE(wait_enabled("btn_run_merge")) << c.what;
        QTest::qWait(20);

        EXPECT_FALSE(progress->isVisibleTo(view)) << c.what;
        EXPECT_TRUE(bar.on_window_thread);
        EXPECT_EQ(bar.steps.front(), "show") << c.what;
        EXPECT_EQ(bar.steps.back(), "hide") << c.what;
        if (c.merged) {
            EXPECT_EQ(bar.steps, c.steps) << c.what;
            ASSERT_EQ(dialogs.boxes.size(), 1u) << c.what;
            EXPECT_EQ(dialogs.boxes[0].kind, Box::Information);
            EXPECT_EQ(dialogs.boxes[0].title, "Fertig");
            EXPECT_EQ(dialogs.boxes[0].text,
                      QString::fromStdString("Dateien erfolgreich zusammengeführt:\n" +
                                             c.target.string()));
            EXPECT_TRUE(bar_shown_at_result) << c.what;
            EXPECT_TRUE(files.calls().empty()) << c.what;
        } else {
            // The engine logged and showed the failure; the window adds nothing.
            EXPECT_TRUE(dialogs.boxes.empty()) << c.what;
            const auto calls = files.calls();
            ASSERT_EQ(calls.size(), 1u) << c.what;
            EXPECT_EQ(calls[0].kind, Kind::ErrorBox) << c.what;
        }
    }
    const auto tabs = test_support::read_with_openpyxl(base / "tabs.xlsx");
    EXPECT_EQ(tabs["sheets"].size(), 3u);
    const auto append = test_support::read_with_openpyxl(base / "append.xlsx");
    ASSERT_EQ(append["sheets"].size(), 1u);
    EXPECT_EQ(append["sheets"][0]["name"], "Merged Data");
}

TEST_F(RunTest, MergeTargetThatIsOneOfTheInputsIsRefused) {
    auto& app = open_window(STRICT_CONFIG);
    const auto inputs = make_inputs("quelle", 2);
    const std::string before = test_support::read_file(inputs[1]);
    app.model().merge.list().add_unique(inputs);
    fs::create_directory(base / "sub");
    const fs::path saved_directory = fs::current_path();
    fs::current_path(base.dir());
    for (const std::string& target :
         {inputs[1], (base / "sub" / ".." / "quelle1.csv").string(), std::string("quelle1.csv")}) {
        app.model().merge.set_target(target);
        dialogs.boxes.clear();
        click("btn_run_merge");
        ASSERT_EQ(dialogs.boxes.size(), 1u) << target;
        EXPECT_EQ(dialogs.boxes[0].kind, Box::Error);
        EXPECT_EQ(dialogs.boxes[0].title, "Fehler");
        EXPECT_EQ(dialogs.boxes[0].text.toStdString(),
                  "Die Ziel-Datei ist eine der Dateien in der Liste und würde überschrieben:\n" +
                      inputs[1]);
        EXPECT_TRUE(find<QPushButton>("btn_run_merge")->isEnabled());
        EXPECT_EQ(running_runs(app), 0);
    }
    fs::current_path(saved_directory);
    EXPECT_EQ(test_support::read_file(inputs[1]), before);
}

TEST_F(RunTest, RelativeTargetIsResolvedWhenTheMergeStarts) {
    auto& app = open_window(STRICT_CONFIG);
    app.model().merge.list().add_unique(make_inputs("rel", 2));
    const fs::path saved_directory = fs::current_path();
    fs::current_path(base.dir());
    app.model().merge.set_target("Gesamt.xlsx");
    click("btn_run_merge");
    // The run keeps the folder it started with.
    fs::current_path(saved_directory);
    const auto box = next_box();
    EXPECT_EQ(box.text.toStdString(),
              "Dateien erfolgreich zusammengeführt:\n" + (base / "Gesamt.xlsx").string());
    EXPECT_TRUE(fs::exists(base / "Gesamt.xlsx"));
    EXPECT_TRUE(wait_enabled("btn_run_merge"));
}

TEST_F(RunTest, BatchAndMergeRunAtTheSameTimeOnWhatTheyTookAtTheStart) {
    auto& app = open_window(STRICT_CONFIG);
    app.model().batch.list().add_unique(make_inputs("batch", 6, 2000));
    app.model().merge.list().add_unique(make_inputs("merge", 3, 2000));
    app.model().merge.set_target((base / "zusammen.xlsx").string());

    click("btn_run_batch");
    click("btn_run_merge");
    EXPECT_FALSE(find<QPushButton>("btn_run_batch")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("btn_run_merge")->isEnabled());
    // Changes made while the runs go on do not reach them.
    app.model().merge.set_mode("append");
    app.model().merge.set_target((base / "anders.xlsx").string());
    app.model().merge.list().clear();
    app.model().batch.clear();

    EXPECT_TRUE(wait_until([&] { return dialogs.boxes.size() == 2; }, 120000));
    EXPECT_TRUE(wait_enabled("btn_run_batch"));
    EXPECT_TRUE(wait_enabled("btn_run_merge"));
    std::vector<QString> texts;
    for (const auto& box : dialogs.boxes) {
        texts.push_back(box.text);
    }
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts[0], "6 von 6 Dateien konvertiert.");
    EXPECT_EQ(texts[1].toStdString(),
              "Dateien erfolgreich zusammengeführt:\n" + (base / "zusammen.xlsx").string());
    EXPECT_FALSE(fs::exists(base / "anders.xlsx"));
    EXPECT_EQ(test_support::read_with_openpyxl(base / "zusammen.xlsx")["sheets"].size(), 3u);
}

// Every file in the folder is an input or a finished workbook: no temporary file is left behind.
void expect_only_inputs_and_workbooks(const fs::path& folder) {
    for (const auto& name : test_support::folder_listing(folder)) {
        // An extension check is enough, as a batch stopped midway may leave any number of finished
        // workbooks.
        const auto extension = fs::path(name).extension();
        EXPECT_TRUE(extension == ".csv" || extension == ".xlsx" || name == "config.json") << name;
    }
}

TEST_F(RunTest, ClosingTheWindowStopsTheRunsAndLeavesNoPartialFiles) {
    auto& app = open_window(STRICT_CONFIG);
    fs::create_directory(base / "merge");
    fs::create_directory(base / "batch");
    // The merge's first input is tiny, so that its progress shows long before the batch could
    // end (on a machine of many cores a batch of big files once ended first and showed its box).
    auto merge_inputs = make_inputs("merge/first", 1);
    for (const auto& input : make_inputs("merge/m", 19, 30000)) {
        merge_inputs.push_back(input);
    }
    const auto batch_inputs = make_inputs("batch/b", 12, 20000);
    app.model().merge.list().add_unique(merge_inputs);
    app.model().merge.set_target((base / "merge" / "ziel.xlsx").string());
    app.model().batch.list().add_unique(batch_inputs);

    click("btn_run_merge");
    click("btn_run_batch");
    // Well under way: the first file of the merge is done.
    EXPECT_TRUE(
        wait_until([&] { return find<gui::FractionBar>("merge_progress")->get() > 0; }, 120000));
    app.close();
    window.reset();  // waits for the runs

    EXPECT_FALSE(fs::exists(base / "merge" / "ziel.xlsx"));
    const auto log = base.log_entries();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "INFO - Merge-Tabs angehalten: " + (base / "merge" / "ziel.xlsx").string()),
              log.end());
    expect_only_inputs_and_workbooks(base / "merge");
    expect_only_inputs_and_workbooks(base / "batch");
    // The runs ended without a result message.
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(RunTest, ClosingDoesNotWaitForARunBlockedOnAnErrorBox) {
    auto& app = open_window(STRICT_CONFIG);
    // A window desktop whose boxes never reach the window's event loop: the failing merge waits
    // for its box until the desktop is closed.
    std::atomic<bool> box_waiting = false;
    app::WindowDesktop desktop(
        [](const std::string&, const std::string&) { ADD_FAILURE() << "a box was shown"; },
        [&](std::function<void()>) { box_waiting = true; }, files);
    platform::ScopedDesktop in_window(desktop);
    const auto broken = write_csv("kaputt.csv", LATIN1_CSV);
    app.model().merge.list().add_unique({broken.string(), make_inputs("gut", 1).front()});
    app.model().merge.set_target((base / "ziel.xlsx").string());

    click("btn_run_merge");
    ASSERT_TRUE(wait_until([&] { return box_waiting.load(); }, 60000));
    app.close();
    testing::internal::CaptureStderr();
    desktop.close();
    window.reset();
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(written.starts_with("Fehler: ")) << written;
    EXPECT_FALSE(fs::exists(base / "ziel.xlsx"));
}

}  // namespace
}  // namespace gui_test
