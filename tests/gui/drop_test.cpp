// Files dropped onto the window: decoding the payload, collecting CSV files, routing by view.
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include "dashboard/drop_paths.hpp"
#include "gui_fixture.hpp"

namespace gui_test {
namespace {

TEST(DropPayload, FileUrisArePercentDecodedToRawBytes) {
    const std::string payload =
        "file:///tmp/a%20b.csv\r\n"
        "# a comment line\r\n"
        "file://localhost/srv/x.csv\r\n"
        "https://example.org/y.csv\r\n"
        "file://elsewhere/z.csv\r\n"
        "file:///tmp/caf%E9.csv\r\n"
        "file:///tmp/%zz.csv";
    EXPECT_EQ(dashboard::paths_from_uri_list(payload),
              (std::vector<std::string>{"/tmp/a b.csv", "/srv/x.csv", "/tmp/caf\xe9.csv",
                                        "/tmp/%zz.csv"}));
}

TEST(DropPayload, UndecodableBytesAreDroppedNotReplaced) {
    EXPECT_EQ(dashboard::decode_dropping_invalid("caf\xe9.csv"), "caf.csv");
    EXPECT_EQ(dashboard::decode_dropping_invalid("gr\xc3\xbc\xc3n.csv"), "grün.csv");
    EXPECT_EQ(dashboard::decode_dropping_invalid("\xed\xa0\x80x"), "x");  // encoded surrogate
    EXPECT_EQ(dashboard::decode_dropping_invalid("ok \xf0\x9f\x98\x80"), "ok \xf0\x9f\x98\x80");
}

TEST(DropPayload, FoldersGiveTheirVisibleCsvFilesSortedByName) {
    test_support::TempFolder folder;
    for (const char* name : {"b.csv", "A.CSV", ".hidden.csv", "notes.txt", "c.Csv"}) {
        test_support::write_file(folder / name, "x\n");
    }
    fs::create_directory(folder / "sub.csv");
    test_support::write_file(folder / "sub.csv" / "inner.csv", "x\n");
    const auto single = folder / "single.CSV";
    test_support::write_file(single, "x\n");
    const auto text = folder / "notes.txt";

    const auto found = dashboard::collect_csv_paths(
        {single.string(), (folder / "gone.csv").string(), text.string(), folder.path().string()});
    EXPECT_EQ(found, (std::vector<std::string>{
                         single.string(), (folder / "A.CSV").string(), (folder / "b.csv").string(),
                         (folder / "c.Csv").string(), (folder / "single.CSV").string()}));
}

QMimeData* uri_list(const std::string& payload) {
    auto* mime = new QMimeData;
    mime->setData("text/uri-list", QByteArray::fromStdString(payload));
    return mime;
}

std::string file_uri(const fs::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.string())).toEncoded().toStdString();
}

// Drags `mime` over `target` (entering it, then moving on it) as the platform would; returns
// whether the drop would be taken, which the cursor shows ("copy" or "no drop").
bool drag_over(QWidget* target, const QMimeData* mime) {
    const QPoint where(5, 5);
    QDragEnterEvent enter(where, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(where + QPoint(1, 1), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    EXPECT_EQ(enter.isAccepted(), move.isAccepted());
    if (move.isAccepted()) {
        EXPECT_EQ(move.dropAction(), Qt::CopyAction);
    }
    return move.isAccepted();
}

// Delivers a drag and drop onto `target` as the platform would.
void drop_onto(QWidget* target, QMimeData* mime, bool taken = true) {
    const QPointF where(5, 5);
    EXPECT_EQ(drag_over(target, mime), taken);
    QDropEvent drop(where, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_EQ(drop.isAccepted(), taken);
    delete mime;
}

TEST_F(DashboardTest, DropOntoTheEntryLoadsTheFileInsteadOfPastingItsName) {
    auto& app = open_window();
    const auto csv = write_csv("sales.csv", "region;sum\nnorth;5\n");
    auto* entry = find<QLineEdit>("file_entry");
    drop_onto(entry, uri_list(file_uri(csv) + "\r\n"));
    EXPECT_EQ(entry->text().toStdString(), csv.string());
    EXPECT_EQ(app.model().single.file_path(), csv.string());
    ASSERT_TRUE(wait_for_preview());
    EXPECT_EQ(preview_texts()[1][0], "north");
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(DashboardTest, DroppingSeveralFilesOnTheSingleViewKeepsTheFirstAndSaysSo) {
    auto& app = open_window();
    fs::create_directory(base / "more");
    test_support::write_file(base / "more" / "b.csv", "b\n2\n");
    test_support::write_file(base / "more" / "a.csv", "a\n1\n");
    const auto notes = write_csv("notes.txt", "n\n");
    drop_onto(&app, uri_list(file_uri(notes) + "\r\n" + file_uri(base / "more") + "\r\n"));
    // The folder's files come sorted by name: a.csv first.
    EXPECT_EQ(app.model().single.file_path(), (base / "more" / "a.csv").string());
    ASSERT_TRUE(wait_for_preview());
    EXPECT_EQ(preview_texts(), (std::vector<std::vector<std::string>>{{"a"}, {"1"}}));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].kind, gui::Dialogs::Box::Information);
    EXPECT_EQ(dialogs.boxes[0].title, "Hinweis");
    EXPECT_EQ(dialogs.boxes[0].text,
              "Im Einzel-Modus wurde nur die erste Datei übernommen. Nutzen Sie "
              "'Batch-Verarbeitung' für mehrere Dateien.");
}

TEST_F(DashboardTest, DroppedNameThatDoesNotDecodeIsSkippedOrTakenWithoutItsBadBytes) {
    auto& app = open_window();
    // "caf\xE9.csv" does not exist; without its bad byte it names caf.csv.
    const std::string payload = "file://" + (base.dir() / "caf").string() + "%E9.csv\r\n";
    app.model().receive_drop(dashboard::paths_from_uri_list(payload));
    EXPECT_EQ(app.model().single.file_path(), "");

    write_csv("caf.csv", "x\n1\n");
    app.model().receive_drop(dashboard::paths_from_uri_list(payload));
    EXPECT_EQ(app.model().single.file_path(), (base / "caf.csv").string());
}

TEST_F(DashboardTest, DropsOnViewsWithoutAReceiverAreIgnored) {
    auto& app = open_window();
    const auto csv = write_csv("data.csv", "x\n1\n");
    for (const char* button : {"btn_settings", "btn_support"}) {
        QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton);
        drop_onto(&app, uri_list(file_uri(csv)), false);
        EXPECT_EQ(app.model().single.file_path(), "") << button;
    }
    EXPECT_EQ(app.model().window.current_view(), dashboard::View::Support);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(DashboardTest, DragShowsNoDropWhereNothingWouldBeTaken) {
    auto& app = open_window();
    fs::create_directory(base / "folder");
    const std::string csv = file_uri(write_csv("data.CSV", "x\n1\n"));
    const std::string text = file_uri(write_csv("notes.txt", "n\n"));
    const std::string folder = file_uri(base / "folder");
    struct Case {
        const char* view_button;
        const char* target;  // the widget under the pointer
        std::string payload;
        bool taken;
    };
    const Case cases[] = {
        {"btn_single", "file_entry", csv, true},
        {"btn_single", "frame_single", text, false},
        {"btn_batch", "batch_listbox", text + "\r\n" + folder, true},
        {"btn_merge", "entry_merge_target", csv, true},
        {"btn_settings", "entry_output_dir", csv, false},
        {"btn_settings", "frame_settings", folder, false},
        {"btn_support", "btn_mail", csv, false},
    };
    for (const auto& c : cases) {
        QTest::mouseClick(find<QPushButton>(c.view_button), Qt::LeftButton);
        const std::unique_ptr<QMimeData> mime(uri_list(c.payload));
        EXPECT_EQ(drag_over(find(c.target), mime.get()), c.taken)
            << c.view_button << " " << c.target;
    }
    // Dragging changed nothing.
    EXPECT_EQ(app.model().single.file_path(), "");
    EXPECT_TRUE(app.model().batch.list().entries().empty());
}

}  // namespace
}  // namespace gui_test
