// What the window tells of what it did: the preview's line under its title, and the batch list's
// marks after a run, shown and read by screen readers in the window's language.
#include "window_fixture.hpp"

namespace {

using win32_test::DashboardWindowTest;

class WindowReportsTest : public DashboardWindowTest {
  protected:
    // The description a screen reader reads for row `row` of a list.
    static std::string row_description(HWND list, long row) {
        IAccessible* object = nullptr;
        if (AccessibleObjectFromWindow(list, static_cast<DWORD>(OBJID_CLIENT),
                                       __uuidof(IAccessible),
                                       reinterpret_cast<void**>(&object)) != S_OK) {
            ADD_FAILURE() << "the list has no accessible object";
            return "";
        }
        VARIANT child{};
        child.vt = VT_I4;
        child.lVal = row + 1;
        BSTR read = nullptr;
        object->get_accDescription(child, &read);
        object->Release();
        const std::string description = read != nullptr ? utf8(read) : "";
        SysFreeString(read);
        return description;
    }
    // The list's tooltip for row `row`, as the list view asks for it.
    std::string row_tip(HWND list, int row) {
        wchar_t text[512] = {};
        NMLVGETINFOTIPW tip{};
        tip.hdr.hwndFrom = list;
        tip.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
        tip.hdr.code = LVN_GETINFOTIPW;
        tip.pszText = text;
        tip.cchTextMax = 512;
        tip.iItem = row;
        SendMessageW(GetParent(list), WM_NOTIFY, tip.hdr.idFrom, reinterpret_cast<LPARAM>(&tip));
        return utf8(text);
    }
};

TEST_F(WindowReportsTest, PreviewLineTellsWhatTheReadFoundOrWhyTheSampleTableStands) {
    struct Case {
        const char* file;
        std::string content;
        const char* german;  // the line starts so
        const char* english;
    };
    const Case cases[] = {
        {"umsatz.csv", "Stadt;Betrag;Menge\nKöln;12;3\nBonn;7;1\n", "UTF-8 · Semikolon · 3 Spalten",
         "UTF-8 · Semicolon · 3 columns"},
        {"bild.csv", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "Beispieltabelle – Datei nicht lesbar: ", "Sample table – file not readable: "},
    };
    HWND info = control("lbl_preview_info");
    ASSERT_NE(info, nullptr);
    for (const bool english : {false, true}) {
        window_->model().window.change_language(english ? "English" : "Deutsch");
        pump();
        for (const auto& c : cases) {
            enter("file_entry", csv_file(c.file, c.content));
            ASSERT_TRUE(pump_until_previewed());
            pump();
            const std::string expected = english ? c.english : c.german;
            const std::string shown = text("lbl_preview_info");
            EXPECT_EQ(shown, window_->model().single.preview_info()) << c.file;
            EXPECT_EQ(shown.substr(0, expected.size()), expected) << c.file << ": " << shown;
            EXPECT_EQ(accessible("lbl_preview_info"), shown) << c.file;
            EXPECT_TRUE(IsWindowVisible(info));
            // The whole line shows above the grid, which moved down to make room for it.
            RECT line;
            RECT grid;
            GetWindowRect(info, &line);
            GetWindowRect(control("preview_grid"), &grid);
            EXPECT_LE(line.bottom, grid.top) << c.file;
            RECT needed{0, 0, line.right - line.left, 0};
            HDC dc = GetDC(info);
            HGDIOBJ old =
                SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(info, WM_GETFONT, 0, 0)));
            const std::wstring wide_text = window_text(info);
            DrawTextW(dc, wide_text.c_str(), static_cast<int>(wide_text.size()), &needed,
                      DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
            SelectObject(dc, old);
            ReleaseDC(info, dc);
            EXPECT_GE(line.bottom - line.top, needed.bottom) << c.file << ": cut off";
        }
    }
}

TEST_F(WindowReportsTest, BatchListMarksEachFileWithItsCauseUntilTheListChanges) {
    fs::create_directories(base_ / "eingang");
    test_support::write_file(base_ / "eingang" / "a_umsatz.csv", "Stadt;Betrag\nKöln;12\n");
    test_support::write_file(base_ / "eingang" / "b_kaputt.csv",
                             std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    click("btn_batch");
    dialogs_.answers.push_back((base_ / "eingang").string());
    click("btn_batch_add_folder");
    HWND list = control("batch_listbox");
    ASSERT_EQ(items("batch_listbox").size(), 2u);
    EXPECT_EQ(row_description(list, 0), "") << "no mark before a run";

    click("btn_run_batch");
    ASSERT_TRUE(pump_until([&] { return !window_->model().batch.running(); }));
    pump();
    EXPECT_EQ(row_description(list, 0), "Konvertiert");
    const std::string failed = row_description(list, 1);
    EXPECT_TRUE(failed.starts_with("Nicht konvertiert: ")) << failed;
    EXPECT_GT(failed.size(), std::string("Nicht konvertiert: ").size()) << "the cause follows";
    const std::string tip = row_tip(list, 1);
    EXPECT_TRUE(tip.starts_with(items("batch_listbox")[1] + "\n")) << tip;
    EXPECT_TRUE(tip.ends_with(failed)) << tip;

    // The marks follow the window's language.
    window_->model().window.change_language("English");
    pump();
    EXPECT_EQ(row_description(list, 0), "Converted");
    EXPECT_TRUE(row_description(list, 1).starts_with("Not converted: "))
        << row_description(list, 1);

    // Another file in the list: the marks and the progress line are gone.
    dialogs_.answers.push_back(csv_file("dazu.csv", "A\n1\n"));
    click("btn_batch_add_files");
    ASSERT_EQ(items("batch_listbox").size(), 3u);
    for (long row = 0; row < 3; ++row) {
        EXPECT_EQ(row_description(list, row), "") << row;
    }
    EXPECT_EQ(row_tip(list, 1), items("batch_listbox")[1]);
    EXPECT_FALSE(shown("label_progress"));
}

// "Gesamt_Q1" typed by hand wrote a file without an extension, and a typed target that exists was
// replaced without a question.
TEST_F(WindowReportsTest, TypedMergeTargetIsCompletedAndAsksBeforeReplacingAFile) {
    const std::string a = csv_file("a.csv", "x;y\n1;2\n");
    const std::string b = csv_file("b.csv", "x;y\n3;4\n");
    window_->model().merge.list().add_unique({a, b});
    click("btn_merge");
    SetWindowTextW(control("entry_merge_target"), wide((base_ / "Gesamt_Q1").string()).c_str());
    pump();
    click("btn_run_merge");
    ASSERT_TRUE(pump_until([&] { return !window_->model().merge.running(); }));
    pump();
    const fs::path target = base_ / "Gesamt_Q1.xlsx";
    EXPECT_EQ(text("entry_merge_target"), target.string());
    EXPECT_TRUE(fs::exists(target));
    EXPECT_FALSE(fs::exists(base_ / "Gesamt_Q1"));
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].title, "Fertig");

    // The same target again: it exists now, and "Nein" leaves it and starts nothing.
    const std::string written = test_support::read_file(target);
    dialogs_.boxes.clear();
    dialogs_.replies.push_back(false);
    click("btn_run_merge");
    ASSERT_EQ(dialogs_.boxes.size(), 1u) << "the question";
    EXPECT_NE(dialogs_.boxes[0].text.find("Gesamt_Q1.xlsx"), std::string::npos)
        << dialogs_.boxes[0].text;
    EXPECT_FALSE(window_->model().merge.running());
    EXPECT_FALSE(shown("merge_progress"));
    EXPECT_EQ(test_support::read_file(target), written);

    dialogs_.replies.push_back(true);
    click("btn_run_merge");
    ASSERT_TRUE(pump_until([&] { return !window_->model().merge.running(); }));
    ASSERT_EQ(dialogs_.boxes.size(), 3u);
    EXPECT_EQ(dialogs_.boxes[2].title, "Fertig");
}

// The batch's end box appeared after the window was gone and kept the process alive until it
// was clicked: closed during a run, the window stops it, and its end is logged instead.
TEST_F(WindowReportsTest, ABatchEndingAfterTheWindowClosedIsLoggedAndShowsNoBox) {
    std::string rows = "Nummer;Text\n";
    for (int i = 0; i < 200000; ++i) {
        rows += std::to_string(i) + ";Zeile " + std::to_string(i) + "\n";
    }
    std::vector<std::string> inputs;
    for (const char* name : {"gross_1.csv", "gross_2.csv", "gross_3.csv"}) {
        inputs.push_back(csv_file(name, rows));
    }
    window_->model().batch.list().add_unique(inputs);
    click("btn_batch");
    SendMessageW(control("btn_run_batch"), BM_CLICK, 0, 0);
    ASSERT_TRUE(window_->model().batch.running());
    SendMessageW(window_->handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(window_->handle(), nullptr);
    window_->stop_runs_and_wait();

    EXPECT_FALSE(window_->model().batch.running());
    EXPECT_TRUE(dialogs_.boxes.empty()) << dialogs_.boxes.size() << " boxes";
    const auto log = base_.log_entries();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("Angehalten: ") != std::string::npos;
    })) << ::testing::PrintToString(log);
    for (const std::string& input : inputs) {
        const fs::path workbook = fs::path(input).replace_extension(".xlsx");
        if (fs::exists(workbook)) {
            EXPECT_GT(fs::file_size(workbook), 0u) << "only whole workbooks stay";
        }
    }
}

}  // namespace
