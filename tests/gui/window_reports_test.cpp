// What the window tells after it acted: the preview's line under its title, the batch list's
// marks with their causes, and file dialogs that open where the user last was.
#include <algorithm>
#include <atomic>

#include <QAccessible>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "gui_fixture.hpp"

namespace gui_test {
namespace {

class WindowReportsTest : public DashboardTest {};

TEST_F(WindowReportsTest, PreviewLineUnderTheTitleFollowsTheFileAndTheLanguage) {
    auto& app = open_window(R"({"auto_open_explorer": false})");
    auto* info = find<QLabel>("lbl_preview_info");
    EXPECT_EQ(info->text(), "Beispieltabelle");
    EXPECT_EQ(info->textFormat(), Qt::PlainText);

    const std::string csv = (base / "a.csv").string();
    test_support::write_file(csv, "c1,c2,c3,c4,c5,c6,c7,c8,c9\n1,2,3,4,5,6,7,8,9\n");
    app.model().single.set_file_path(csv);
    app.model().single.commit_file_path();
    ASSERT_TRUE(wait_for_preview());
    EXPECT_EQ(info->text(), "UTF-8 · Komma · 6 von 9 Spalten");
    EXPECT_EQ(info->accessibleName(), info->text());

    app.model().window.change_language("English");
    ASSERT_TRUE(wait_for_preview());
    EXPECT_EQ(info->text(), "UTF-8 · Comma · 6 of 9 columns");
}

TEST_F(WindowReportsTest, BatchListMarksEachFileWithItsCauseUntilTheListChanges) {
    auto& app = open_window(R"({"auto_open_explorer": false})");
    const std::string good = (base / "gut.csv").string();
    const std::string missing = (base / "fehlt.csv").string();
    test_support::write_file(good, "a;b\n1;2\n");
    auto& batch = app.model().batch;
    batch.list().add_unique({good, missing});
    find<QPushButton>("btn_run_batch")->click();
    ASSERT_TRUE(wait_until([&] { return !batch.running(); }));

    auto* list = find<QListWidget>("batch_listbox");
    ASSERT_EQ(list->count(), 2);
    const auto description = [&](int row) {
        // As a screen reader asks for it: the list's child for the row.
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
        QAccessibleInterface* cell = view ? view->child(row) : nullptr;
        return cell ? cell->text(QAccessible::Description) : QString("(no cell)");
    };
    EXPECT_FALSE(list->item(0)->icon().isNull());
    EXPECT_FALSE(list->item(1)->icon().isNull());
    EXPECT_EQ(description(0), "Konvertiert");
    EXPECT_EQ(description(1), "Nicht konvertiert: Datei nicht gefunden");
    EXPECT_EQ(list->item(0)->text(), QString::fromStdString(good));  // the path stays as it was

    app.model().window.change_language("English");
    EXPECT_EQ(description(1), "Not converted: File not found");

    auto* line = find<QLabel>("label_progress");
    EXPECT_FALSE(line->text().isEmpty());
    list->setCurrentRow(1);
    find<QPushButton>("btn_batch_remove")->click();
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->item(0)->icon().isNull());
    EXPECT_EQ(description(0), "");
    EXPECT_TRUE(line->text().isEmpty());
    EXPECT_FALSE(line->parentWidget()->isVisible());
}

TEST_F(WindowReportsTest, EachDialogOpensWhereTheUserLastPickedWithIt) {
    auto& app = open_window();
    fs::create_directories(base / "csv");
    fs::create_directories(base / "out");
    fs::create_directories(base / "merged");
    const QString csv_folder = QString::fromStdString((base / "csv").string());
    const QString out_folder = QString::fromStdString((base / "out").string());
    const QString picked_csv = csv_folder + "/a.csv";
    test_support::write_file(base / "csv" / "a.csv", "a\n1\n");

    dialogs.set_next_file_name(picked_csv);
    app.model().single.browse_file();  // opens where Qt chooses
    dialogs.set_next_file_name(out_folder);
    app.model().settings.browse_output_directory();
    dialogs.set_next_file_name(QString::fromStdString((base / "merged" / "all.xlsx").string()));
    app.model().merge.browse_target();
    dialogs.set_next_file_name(QString());  // cancelled: the folder stays
    app.model().single.browse_file();
    dialogs.set_next_file_name(QString());
    app.model().settings.browse_output_directory();
    dialogs.set_next_file_name(QString());
    app.model().merge.browse_target();
    dialogs.set_next_file_name(QString());
    app.model().single.browse_file();
    // The batch list's pickers have their own folders: nothing picked with them yet.
    dialogs.set_next_file_names({});
    app.model().batch.list().add_files();
    dialogs.set_next_file_name(QString());
    app.model().batch.list().add_folder();

    const std::vector<QString> expected = {
        "",         "",         "",  // first use of each
        csv_folder, out_folder, QString::fromStdString((base / "merged").string()),
        csv_folder,  // a cancelled dialog changes nothing
        "",         "",
    };
    EXPECT_EQ(dialogs.start_folders, expected);
}

TEST_F(WindowReportsTest, TypedMergeTargetIsCompletedAndAsksBeforeReplacingAFile) {
    auto& app = open_window(R"({"auto_open_explorer": false})");
    const std::string a = (base / "a.csv").string();
    const std::string b = (base / "b.csv").string();
    test_support::write_file(a, "x;y\n1;2\n");
    test_support::write_file(b, "x;y\n3;4\n");
    app.model().merge.list().add_unique({a, b});
    auto* entry = find<QLineEdit>("entry_merge_target");
    auto* run = find<QPushButton>("btn_run_merge");

    // Typed without an extension: the entry shows the workbook's name, and it is written.
    entry->setFocus();
    QTest::keyClicks(entry, QString::fromStdString((base / "Gesamt").string()));
    run->click();
    ASSERT_TRUE(wait_until([&] { return !app.model().merge.running(); }));
    EXPECT_EQ(entry->text(), QString::fromStdString((base / "Gesamt.xlsx").string()));
    EXPECT_TRUE(fs::exists(base / "Gesamt.xlsx"));
    EXPECT_TRUE(dialogs.questions.empty());

    // The same target again: it exists now, and "Nein" leaves it and starts nothing.
    const auto written = test_support::read_file(base / "Gesamt.xlsx");
    dialogs.boxes.clear();
    dialogs.set_next_reply(false);
    run->click();
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].yes, "Ja");
    EXPECT_EQ(dialogs.questions[0].no, "Nein");
    EXPECT_FALSE(app.model().merge.running());
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(test_support::read_file(base / "Gesamt.xlsx"), written);

    dialogs.set_next_reply(true);
    run->click();
    ASSERT_TRUE(wait_until([&] { return !app.model().merge.running(); }));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].title, "Fertig");
}

TEST_F(WindowReportsTest, ARunEndingAfterTheWindowClosedShowsNoBox) {
    // The batch ends only when asked to stop, and its end then waits in the event loop, which
    // goes on after the close as the program's does until it returns.
    std::atomic<bool> stopped = false;
    const auto engine = [&](const std::vector<std::string>& inputs,
                            const config::ConversionSettings&, const batch::FileFinishedCallback&,
                            const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        stopped = true;
        return batch::BatchResult{{inputs[0], false, "", 0}};
    };
    window = std::make_unique<gui::DashboardApp>(
        gui::DashboardServices{dialogs, scheme, catalogue, &shell, engine, {}, preview_reader});
    window->show();
    window->model().batch.list().add_unique({(base / "a.csv").string()});
    find<QPushButton>("btn_run_batch")->click();
    ASSERT_TRUE(window->model().batch.running());

    window->close();
    ASSERT_TRUE(wait_until([&] { return !window->model().batch.running(); }));
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(dialogs.boxes.empty());
    const auto log = base.log_entries();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("nicht angezeigt): Fertig: Angehalten: 0 von 1 Dateien") !=
               std::string::npos;
    })) << ::testing::PrintToString(log);
}

TEST_F(WindowReportsTest, QtsOwnDialogsSpeakTheWindowsLanguage) {
    // The words of Qt's file dialog and of its boxes' buttons, as Qt looks them up.
    const auto qt_words = [] {
        return std::vector<QString>{QCoreApplication::translate("QFileDialog", "Look in:"),
                                    QCoreApplication::translate("QPlatformTheme", "Cancel")};
    };
    auto& app = open_window(R"({"language": "de"})");
    EXPECT_EQ(qt_words(), (std::vector<QString>{"Suchen in:", "Abbrechen"}));
    app.model().window.change_language("English");
    EXPECT_EQ(qt_words(), (std::vector<QString>{"Look in:", "Cancel"}));
    app.model().window.change_language("Deutsch");
    EXPECT_EQ(qt_words(), (std::vector<QString>{"Suchen in:", "Abbrechen"}));
    window.reset();  // the window takes its translations with it
    EXPECT_EQ(qt_words(), (std::vector<QString>{"Look in:", "Cancel"}));
}

}  // namespace
}  // namespace gui_test
