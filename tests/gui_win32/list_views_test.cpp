// The batch and merge views driven through the window: their runs with what they write and the
// box at the end, the lists' selection, keys and drops, names, and the language switch.
#include <filesystem>

#include "gui_win32/file_list_box.hpp"
#include "gui_win32/window_fixture.hpp"
#include "support/workbook_readback.hpp"

namespace {

using namespace win32_test;
namespace fs = std::filesystem;

class ListViewsTest : public DashboardWindowTest {
  protected:
    // A folder holding the given files.
    std::string folder(const std::string& name,
                       const std::vector<std::pair<std::string, std::string>>& files) {
        fs::create_directories(base_ / name);
        for (const auto& [file, content] : files) {
            test_support::write_file(base_ / name / file, content);
        }
        return (base_ / name).string();
    }
    std::string path_in(const std::string& folder_name, const std::string& file) {
        return (base_ / folder_name / file).string();
    }
};

TEST_F(ListViewsTest, ABatchWritesTheGoodFilesAndNamesTheFailedOneWithItsCause) {
    const std::string input =
        folder("eingang", {{"a_umsatz.csv", "Stadt;Betrag\nKöln;12\n"},
                           {"b_kaputt.csv", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
                           {"c_kosten.csv", "Posten;Summe\nMiete;900\n"}});
    click("btn_batch");
    dialogs_.answers.push_back(input);
    click("btn_batch_add_folder");
    ASSERT_EQ(items("batch_listbox").size(), 3u);
    EXPECT_FALSE(shown("label_progress"));

    // Pressed without taking the window's messages: the run cannot have reported yet.
    SendMessageW(control("btn_run_batch"), BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowEnabled(control("btn_run_batch")));
    HWND cancel = find_control(control("frame_batch"), "btn_cancel");
    EXPECT_TRUE(IsWindowVisible(cancel));
    ASSERT_TRUE(pump_until([&] { return !window_->model().batch.running(); }));

    EXPECT_TRUE(fs::exists(base_ / "eingang" / "a_umsatz.xlsx"));
    EXPECT_TRUE(fs::exists(base_ / "eingang" / "c_kosten.xlsx"));
    EXPECT_FALSE(fs::exists(base_ / "eingang" / "b_kaputt.xlsx"));
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    const auto& box = dialogs_.boxes[0];
    EXPECT_EQ(box.kind, dashboard::BoxKind::Information);
    EXPECT_EQ(box.title, "Fertig");
    const std::string head =
        "2 von 3 Dateien konvertiert.\n\n" + tr("msg_batch_failed_list") + "\nb_kaputt.csv: ";
    EXPECT_EQ(box.text.substr(0, head.size()), head) << box.text;
    EXPECT_GT(box.text.size(), head.size()) << "the cause follows the name";
    EXPECT_EQ(box.text.find("a_umsatz"), std::string::npos);

    // The bar stays full after the run, failed file included, until the list is cleared.
    EXPECT_TRUE(IsWindowEnabled(control("btn_run_batch")));
    EXPECT_FALSE(IsWindowVisible(cancel));
    EXPECT_DOUBLE_EQ(fraction("batch_progress"), 1.0);
    EXPECT_TRUE(shown("label_progress"));
    EXPECT_TRUE(text("label_progress").starts_with("3 von 3 Dateien – ")) << text("label_progress");
    click("btn_batch_clear");
    EXPECT_TRUE(items("batch_listbox").empty());
    EXPECT_DOUBLE_EQ(fraction("batch_progress"), 0.0);
    EXPECT_FALSE(shown("label_progress"));
}

TEST_F(ListViewsTest, AMergeWritesTheTargetPickedInTheSaveDialogInTheChosenMode) {
    struct Case {
        const char* radio;
        std::vector<std::string> sheets;
        std::size_t first_sheet_rows;  // header included
    };
    const Case cases[] = {
        {"rb_merge_tabs", {"nord", "sued"}, 3},
        {"rb_merge_append", {"Merged Data"}, 5},
    };
    const std::string input = folder("teile", {{"nord.csv", "Ort;Menge\nKiel;3\nSylt;4\n"},
                                               {"sued.csv", "Ort;Menge\nUlm;5\nHof;6\n"}});
    click("btn_merge");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio);
        dialogs_.boxes.clear();
        click("btn_merge_clear");
        drop({path_in("teile", "nord.csv"), path_in("teile", "sued.csv")});
        ASSERT_EQ(items("merge_listbox").size(), 2u);
        click(c.radio);
        const std::string target = (base_ / (std::string(c.radio) + ".xlsx")).string();
        dialogs_.answers.push_back(target);
        click("btn_merge_out_browse");
        EXPECT_EQ(text("entry_merge_target"), target);
        // Before the first run and between runs the bar is hidden.
        EXPECT_FALSE(shown("merge_progress"));

        SendMessageW(control("btn_run_merge"), BM_CLICK, 0, 0);
        EXPECT_TRUE(shown("merge_progress"));
        EXPECT_TRUE(IsWindowVisible(find_control(control("frame_merge"), "btn_cancel")));
        EXPECT_FALSE(IsWindowEnabled(control("btn_run_merge")));
        ASSERT_TRUE(pump_until([&] { return !window_->model().merge.running(); }));

        EXPECT_EQ(dialogs_.boxes, (std::vector<ScriptedDialogs::Box>{
                                      {dashboard::BoxKind::Information, "Fertig",
                                       "Dateien erfolgreich zusammengeführt:\n" + target}}));
        EXPECT_FALSE(shown("merge_progress"));
        EXPECT_TRUE(IsWindowEnabled(control("btn_run_merge")));
        const auto book = test_support::read_with_openpyxl(target);
        std::vector<std::string> sheets;
        for (const auto& sheet : book["sheets"]) {
            sheets.push_back(sheet["name"].get<std::string>());
        }
        EXPECT_EQ(sheets, c.sheets);
        EXPECT_EQ(book["sheets"][0]["cells"].size(), c.first_sheet_rows);
    }
}

// Runs that go on until they are told to stop, so the window is seen while they run.
TEST_F(ListViewsTest, TheCancelButtonStopsTheRunOfItsView) {
    window_.reset();
    gui_win32::WindowServices services{dialogs_, catalogue_, [] { return false; }};
    services.batch_engine = [](const std::vector<std::string>&, const config::ConversionSettings&,
                               const batch::FileFinishedCallback&, const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            Sleep(5);
        }
        return batch::BatchResult{};
    };
    services.merge_engine = [](bool, const std::vector<std::string>&, const std::string&,
                               const config::ConversionSettings&, const batch::ProgressCallback&,
                               const std::stop_token& stop) -> std::optional<std::string> {
        while (!stop.stop_requested()) {
            Sleep(5);
        }
        return std::nullopt;
    };
    window_ = std::make_unique<gui_win32::DashboardWindow>(services);
    ShowWindow(window_->handle(), SW_SHOW);
    auto& model = window_->model();
    const std::vector<std::string> files = {csv_file("a.csv", "A\n1\n"),
                                            csv_file("b.csv", "A\n2\n")};
    model.batch.list().add_unique(files);
    model.merge.list().add_unique(files);
    model.merge.set_target((base_ / "ziel.xlsx").string());
    pump();

    struct Case {
        const char* button;
        const char* frame;
        const char* run;
        std::function<bool()> running;
        ScriptedDialogs::Box box;
    };
    const Case cases[] = {
        {"btn_batch",
         "frame_batch",
         "btn_run_batch",
         [&] { return model.batch.running(); },
         {dashboard::BoxKind::Information, "Fertig", "Angehalten: 0 von 2 Dateien konvertiert."}},
        {"btn_merge",
         "frame_merge",
         "btn_run_merge",
         [&] { return model.merge.running(); },
         {dashboard::BoxKind::Information, "Hinweis", "Zusammenführen abgebrochen."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        dialogs_.boxes.clear();
        click(c.button);
        HWND cancel = find_control(control(c.frame), "btn_cancel");
        EXPECT_FALSE(IsWindowVisible(cancel));
        click(c.run);
        ASSERT_TRUE(c.running());
        EXPECT_TRUE(IsWindowVisible(cancel));
        EXPECT_FALSE(IsWindowEnabled(control(c.run)));
        // A second start while the first runs is not taken.
        press(VK_RETURN, {VK_CONTROL});
        EXPECT_TRUE(dialogs_.boxes.empty());

        SendMessageW(cancel, BM_CLICK, 0, 0);
        ASSERT_TRUE(pump_until([&] { return !c.running(); }));
        EXPECT_EQ(dialogs_.boxes, std::vector<ScriptedDialogs::Box>{c.box});
        EXPECT_FALSE(IsWindowVisible(cancel));
        EXPECT_TRUE(IsWindowEnabled(control(c.run)));
    }
    EXPECT_FALSE(shown("merge_progress"));
    EXPECT_FALSE(fs::exists(base_ / "ziel.xlsx"));
}

TEST_F(ListViewsTest, MergeChecksComeInTheirOrderBeforeAnythingRuns) {
    const std::string input = folder("teile", {{"eins.csv", "A\n1\n"}, {"zwei.csv", "A\n2\n"}});
    click("btn_merge");
    drop({path_in("teile", "eins.csv")});
    enter("entry_merge_target", (base_ / "ziel.xlsx").string());
    click("btn_run_merge");
    drop({path_in("teile", "zwei.csv")});
    SetWindowTextW(control("entry_merge_target"), L"");
    pump();
    click("btn_run_merge");

    EXPECT_EQ(dialogs_.boxes,
              (std::vector<ScriptedDialogs::Box>{
                  {dashboard::BoxKind::Warning, "Hinweis", "Mindestens 2 Dateien auswählen."},
                  {dashboard::BoxKind::Warning, "Hinweis", "Bitte ein Ziel angeben."}}));
    EXPECT_FALSE(window_->model().merge.running());
    EXPECT_FALSE(fs::exists(base_ / "ziel.xlsx"));
}

TEST_F(ListViewsTest, SeveralSelectedEntriesAreRemovedTogether) {
    const std::string input = folder("liste", {{"a.csv", "A\n1\n"},
                                               {"b.csv", "A\n1\n"},
                                               {"c.csv", "A\n1\n"},
                                               {"d.csv", "A\n1\n"},
                                               {"e.csv", "A\n1\n"}});
    click("btn_batch");
    dialogs_.answers.push_back(input);
    click("btn_batch_add_folder");
    HWND list = control("batch_listbox");
    ASSERT_EQ(items("batch_listbox").size(), 5u);

    // Nothing selected: the button changes nothing.
    click("btn_batch_remove");
    EXPECT_EQ(items("batch_listbox").size(), 5u);

    // b, then Shift+Down to c; d added with Ctrl as a click with Ctrl does.
    SetFocus(list);
    ListView_SetItemState(list, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetSelectionMark(list, 1);
    press(VK_DOWN, {VK_SHIFT});
    EXPECT_EQ(selected_rows("batch_listbox"), (std::vector<int>{1, 2}));
    ListView_SetItemState(list, 3, LVIS_SELECTED, LVIS_SELECTED);
    click("btn_batch_remove");
    EXPECT_EQ(items("batch_listbox"),
              (std::vector<std::string>{path_in("liste", "a.csv"), path_in("liste", "e.csv")}));
    EXPECT_EQ(selected_rows("batch_listbox"), (std::vector<int>{1}))
        << "the keys go on where the entries were";

    // Delete in the list removes the selection too; Ctrl+A selects all there is.
    SetFocus(list);
    press(VK_DELETE);
    EXPECT_EQ(items("batch_listbox"), (std::vector<std::string>{path_in("liste", "a.csv")}));
    dialogs_.answers.push_back(input);
    click("btn_batch_add_folder");
    SetFocus(list);
    press('A', {VK_CONTROL});
    EXPECT_EQ(selected_rows("batch_listbox"), (std::vector<int>{0, 1, 2, 3, 4}));
    press(VK_DELETE);
    EXPECT_TRUE(items("batch_listbox").empty());
}

TEST_F(ListViewsTest, DroppedFilesGoIntoTheListOfTheViewShown) {
    const std::string input =
        folder("ablage", {{"a.csv", "A\n1\n"}, {"b.CSV", "A\n1\n"}, {"notiz.txt", "x"}});
    const std::string more = folder("ablage/mehr", {{"c.csv", "A\n1\n"}, {"d.csv", "A\n1\n"}});
    const std::vector<std::string> dropped = {path_in("ablage", "a.csv"),
                                              path_in("ablage", "b.CSV"),
                                              path_in("ablage", "notiz.txt"), more};
    const std::vector<std::string> listed = {path_in("ablage", "a.csv"), path_in("ablage", "b.CSV"),
                                             (fs::path(more) / "c.csv").string(),
                                             (fs::path(more) / "d.csv").string()};
    struct Case {
        const char* button;
        const char* frame;
        const char* list;
        const char* other_list;
    };
    for (const Case& c : {Case{"btn_batch", "frame_batch", "batch_listbox", "merge_listbox"},
                          Case{"btn_merge", "frame_merge", "merge_listbox", "batch_listbox"}}) {
        SCOPED_TRACE(c.button);
        click(c.button);
        drop(dropped);
        drop({path_in("ablage", "a.csv")});  // listed already
        EXPECT_EQ(items(c.list), listed);
        EXPECT_TRUE(shown(c.frame));
        click(c.button == std::string("btn_batch") ? "btn_batch_clear" : "btn_merge_clear");
        EXPECT_TRUE(items(c.other_list).empty());
    }

    click("btn_settings");
    drop(dropped);
    EXPECT_TRUE(shown("frame_settings"));
    EXPECT_TRUE(items("batch_listbox").empty());
    EXPECT_TRUE(items("merge_listbox").empty());
    EXPECT_TRUE(dialogs_.boxes.empty());
}

TEST_F(ListViewsTest, ALongListScrollsAndALongPathKeepsItsFileNameInViewWithTheWholePathAsTip) {
    click("btn_batch");
    HWND list = control("batch_listbox");
    const std::string deep = std::string("C:\\Daten\\") + std::string(40, 'x') +
                             "\\Abteilung Vertrieb Nord\\Quartal 4\\" + std::string(60, 'y') +
                             "\\umsatz_dezember.csv";
    window_->model().batch.list().add_unique({deep});
    pump();
    EXPECT_EQ(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL, 0) << "one entry fits";

    // What the row shows: the path's start and its file name.
    HDC dc = GetDC(list);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    RECT area;
    GetClientRect(list, &area);
    const std::wstring shown_text = gui_win32::shortened_in_middle(dc, wide(deep), area.right / 2);
    SIZE size{};
    GetTextExtentPoint32W(dc, shown_text.c_str(), static_cast<int>(shown_text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    EXPECT_LE(size.cx, area.right / 2);
    EXPECT_TRUE(shown_text.starts_with(L"C:\\Daten\\")) << utf8(shown_text);
    EXPECT_TRUE(shown_text.ends_with(L"\\umsatz_dezember.csv")) << utf8(shown_text);
    EXPECT_NE(shown_text.find(L'\u2026'), std::wstring::npos);

    // The tooltip the list asks its owner for is the whole path.
    wchar_t tip[INFOTIPSIZE] = {};
    NMLVGETINFOTIPW request{};
    request.hdr = {list, static_cast<UINT_PTR>(GetDlgCtrlID(list)), LVN_GETINFOTIPW};
    request.pszText = tip;
    request.cchTextMax = INFOTIPSIZE;
    request.iItem = 0;
    SendMessageW(GetParent(list), WM_NOTIFY, request.hdr.idFrom,
                 reinterpret_cast<LPARAM>(&request));
    EXPECT_EQ(utf8(tip), deep);

    std::vector<std::string> many;
    for (int i = 0; i < 60; ++i) {
        many.push_back("C:\\Daten\\datei_" + std::to_string(i) + ".csv");
    }
    window_->model().batch.list().add_unique(many);
    pump();
    EXPECT_NE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL, 0);
    EXPECT_EQ(GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL, 0) << "rows are shortened instead";
}

TEST_F(ListViewsTest, TheWindowsKeysReachTheViewShown) {
    const std::string file = csv_file("liste.csv", "A\n1\n");
    press('2', {VK_CONTROL});
    EXPECT_TRUE(shown("frame_batch"));
    press(VK_RETURN, {VK_CONTROL});
    dialogs_.answers.push_back(file);
    press('O', {VK_CONTROL});
    EXPECT_EQ(items("batch_listbox"), (std::vector<std::string>{file}));

    press('3', {VK_CONTROL});
    EXPECT_TRUE(shown("frame_merge"));
    dialogs_.answers.push_back(file);
    press('O', {VK_CONTROL});
    press(VK_RETURN, {VK_CONTROL});
    EXPECT_EQ(items("merge_listbox"), (std::vector<std::string>{file}));

    press('1', {VK_CONTROL});
    EXPECT_TRUE(shown("frame_single"));
    dialogs_.answers.push_back(file);
    press('O', {VK_CONTROL});
    EXPECT_EQ(text("file_entry"), file);
    press('5', {VK_CONTROL});
    EXPECT_TRUE(shown("frame_support"));
    // Without Ctrl a digit is only a digit.
    press('2');
    EXPECT_TRUE(shown("frame_support"));

    EXPECT_EQ(dialogs_.boxes,
              (std::vector<ScriptedDialogs::Box>{
                  {dashboard::BoxKind::Warning, "Hinweis", "Bitte Dateien hinzufügen."},
                  {dashboard::BoxKind::Warning, "Hinweis", "Mindestens 2 Dateien auswählen."}}));
}

TEST_F(ListViewsTest, TabGoesThroughTheMergeViewInTheOrderOfItsLayout) {
    click("btn_merge");
    window_->model().merge.list().add_unique({"C:\\a.csv"});
    window_->model().merge.set_mode("append");
    pump();
    const std::vector<std::string> expected = {
        "btn_merge_add_files", "btn_merge_add_folder", "btn_merge_remove",
        "btn_merge_clear",     "rb_merge_append",      "merge_listbox",
        "entry_merge_target",  "btn_merge_out_browse", "btn_run_merge"};
    HWND at = control(expected.front().c_str());
    std::vector<std::string> walked = {gui_win32::control_name(at)};
    for (std::size_t i = 1; i < expected.size(); ++i) {
        at = GetNextDlgTabItem(window_->handle(), at, FALSE);
        const char* name = at != nullptr ? gui_win32::control_name(at) : nullptr;
        walked.push_back(name != nullptr ? name : "?");
    }
    EXPECT_EQ(walked, expected);
}

TEST_F(ListViewsTest, EveryControlHasItsNameAndAnAccessibleNameInTheLanguageChosen) {
    struct Case {
        const char* name;
        const char* german;  // shown text, or the accessible name where nothing is shown
        const char* english;
    };
    const Case cases[] = {
        {"frame_batch", "Batch-Verarbeitung", "Batch Processing"},
        {"lbl_batch_title", "Batch-Verarbeitung", "Batch Processing"},
        {"batch_controls", "Dateien hinzufügen", "Add Files"},
        {"btn_batch_add_files", "Dateien hinzufügen", "Add Files"},
        {"btn_batch_add_folder", "Ordner hinzufügen", "Add Folder"},
        {"btn_batch_remove", "Auswahl entfernen", "Remove Selected"},
        {"btn_batch_clear", "Liste leeren", "Clear List"},
        {"batch_listbox", "Dateiliste", "File list"},
        {"batch_progress", "Batch-Verarbeitung", "Batch Processing"},
        {"btn_run_batch", "Batch-Konvertierung starten", "Start Batch Conversion"},
        {"frame_merge", "Zusammenführen", "Merge Files"},
        {"lbl_merge_title", "Zusammenführen", "Merge Files"},
        {"merge_controls", "Dateien hinzufügen", "Add Files"},
        {"btn_merge_add_files", "Dateien hinzufügen", "Add Files"},
        {"btn_merge_add_folder", "Ordner hinzufügen", "Add Folder"},
        {"btn_merge_remove", "Auswahl entfernen", "Remove Selected"},
        {"btn_merge_clear", "Liste leeren", "Clear List"},
        {"merge_options", "In separate Tabs (Tabellenblätter)", "Into separate tabs (worksheets)"},
        {"rb_merge_tabs", "In separate Tabs (Tabellenblätter)", "Into separate tabs (worksheets)"},
        {"rb_merge_append", "Daran anhängen (Gleiche Spalten)", "Append (same columns)"},
        {"merge_listbox", "Dateiliste", "File list"},
        {"merge_out_frame", "Ziel-Datei:", "Target File:"},
        {"lbl_merge_target", "Ziel-Datei:", "Target File:"},
        {"entry_merge_target", "Ziel-Datei:", "Target File:"},
        {"btn_merge_out_browse", "Speichern unter...", "Save as..."},
        {"btn_run_merge", "Dateien zusammenführen", "Merge Files Now"},
        {"merge_progress", "Zusammenführen", "Merge Files"},
    };
    const std::string entry = csv_file("bleibt.csv", "A\n1\n");
    window_->model().batch.list().add_unique({entry});
    pump();
    const auto check = [&](bool english) {
        for (const auto& c : cases) {
            HWND found = control(c.name);
            if (found == nullptr) {
                continue;
            }
            const std::string expected = english ? c.english : c.german;
            EXPECT_EQ(accessible_name(found), expected) << c.name;
            const std::string own_text = utf8(window_text(found));
            const bool shows_text = std::string_view(c.name).starts_with("btn_") ||
                                    std::string_view(c.name).starts_with("lbl_") ||
                                    std::string_view(c.name).starts_with("rb_");
            if (shows_text) {
                EXPECT_EQ(own_text, expected) << c.name;
            }
        }
        // Both views have a cancel button of that name, each in its own frame.
        for (const char* frame : {"frame_batch", "frame_merge"}) {
            HWND cancel = find_control(control(frame), "btn_cancel");
            ASSERT_NE(cancel, nullptr) << frame;
            EXPECT_EQ(utf8(window_text(cancel)), english ? "Cancel" : "Abbrechen") << frame;
            EXPECT_EQ(accessible_name(cancel), english ? "Cancel" : "Abbrechen") << frame;
        }
    };
    check(false);
    ASSERT_TRUE(window_->model().window.change_language("English"));
    pump();
    check(true);
    EXPECT_EQ(items("batch_listbox"), (std::vector<std::string>{entry}));
    EXPECT_EQ(window_->model().merge.mode(), "tabs");
}

}  // namespace
