// A dashboard window for a test: private base directory and log, boxes and file dialogs answered
// by a script, a fixed desktop colour scheme, and a catalogue the test may extend.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QString>
#include <QTest>
#include <QWidget>

#include "config/test_support.hpp"
#include "dashboard/dashboard.hpp"
#include "gui/dashboard.hpp"
#include "gui/dialogs.hpp"
#include "gui/views/single_view.hpp"
#include "gui/widgets/color_scheme.hpp"
#include "gui/widgets/plain_text.hpp"
#include "recording_shell.hpp"
#include "styles/catalogue.hpp"

// Failures show Qt's texts as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace gui_test {

namespace fs = std::filesystem;

// Boxes are recorded instead of shown; file dialogs return answers given in advance (an empty
// answer is a cancelled dialog).
class ScriptedDialogs : public gui::Dialogs {
  public:
    struct Shown {
        Box kind;
        QString title;
        QString text;
        std::thread::id thread;
    };

    void show_box(QWidget*, Box kind, const QString& title, const QString& text) override {
        boxes.push_back({kind, title, text, std::this_thread::get_id()});
        if (on_box) {
            on_box(boxes.back());
        }
    }
    bool ask(QWidget*, const QString& title, const QString& text, const QString& yes,
             const QString& no) override {
        questions.push_back({title, text, yes, no});
        if (replies.empty()) {
            ADD_FAILURE() << "a question came without a prepared reply: " << text.toStdString();
            return false;
        }
        const bool reply = replies.front();
        replies.pop_front();
        return reply;
    }
    QString open_file(QWidget*, const QString& filters, const QString& folder) override {
        file_filters.push_back(filters);
        start_folders.push_back(folder);
        return next_answer();
    }
    QStringList open_files(QWidget*, const QString& filters, const QString& folder) override {
        file_filters.push_back(filters);
        start_folders.push_back(folder);
        if (answer_lists.empty()) {
            ADD_FAILURE() << "a file dialog opened without a prepared answer";
            return {};
        }
        QStringList answer = answer_lists.front();
        answer_lists.pop_front();
        return answer;
    }
    QString existing_directory(QWidget*, const QString& folder) override {
        start_folders.push_back(folder);
        return next_answer();
    }
    QString save_file(QWidget*, const QString& filters, const QString& default_suffix,
                      const QString& folder) override {
        file_filters.push_back(filters);
        start_folders.push_back(folder);
        default_suffixes.push_back(default_suffix);
        return next_answer();
    }

    void set_next_file_name(const QString& answer) { answers.push_back(answer); }
    // For the dialog that picks several files; an empty list is a cancelled dialog.
    void set_next_file_names(const QStringList& answer) { answer_lists.push_back(answer); }

    struct Question {
        QString title;
        QString text;
        QString yes;
        QString no;
    };
    // true: the next question is answered yes.
    void set_next_reply(bool yes) { replies.push_back(yes); }

    std::vector<Shown> boxes;
    std::vector<Question> questions;
    // The folder each file dialog opened in, in order.
    std::vector<QString> start_folders;
    std::vector<QString> file_filters;
    std::vector<QString> default_suffixes;
    // Called as each box is recorded, while the code that raised it waits.
    std::function<void(const Shown&)> on_box;

  private:
    QString next_answer() {
        if (answers.empty()) {
            ADD_FAILURE() << "a file dialog opened without a prepared answer";
            return QString();
        }
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<QString> answers;
    std::deque<QStringList> answer_lists;
    std::deque<bool> replies;
};

class FixedColorScheme : public gui::ColorSchemeProvider {
  public:
    bool prefers_dark() override { return dark; }
    // The desktop switches, and says so.
    void switch_to(bool dark_now) {
        dark = dark_now;
        tell_change();
    }
    bool dark = false;
};

class DashboardTest : public ::testing::Test {
  protected:
    // config.json written before the window loads it; an empty text writes no file.
    gui::DashboardApp& open_window(const std::string& config_json = std::string()) {
        if (!config_json.empty()) {
            test_support::write_file(base / "config.json", config_json);
        }
        shell.config_file = base / "config.json";
        window = std::make_unique<gui::DashboardApp>(
            gui::DashboardServices{dialogs, scheme, catalogue, &shell, {}, {}, preview_reader});
        window->show();
        return *window;
    }

    // Runs the event loop until done() holds or the time is up; returns done().
    static bool wait_until(const std::function<bool()>& done, int milliseconds = 10000) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < milliseconds) {
            QTest::qWait(10);
        }
        return done();
    }

    // The preview reads beside the window: waits until the newest read's rows are painted.
    bool wait_for_preview() {
        return wait_until([&] { return !window->model().single.reading_preview(); });
    }

    // Runs of the window not yet reported as ended.
    static int running_runs(gui::DashboardApp& app) {
        return int(app.model().batch.running()) + int(app.model().merge.running());
    }

    template <class Widget = QWidget>
    Widget* find(const char* name) const {
        auto* widget = window->findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // The preview's texts, row by row.
    std::vector<std::vector<std::string>> preview_texts() const {
        std::vector<std::vector<std::string>> rows;
        for (const auto& labels : window->single_view().cells()) {
            std::vector<std::string> row;
            for (const QLabel* cell : labels) {
                row.push_back(gui::utf8(cell->text()));
            }
            rows.push_back(row);
        }
        return rows;
    }

    fs::path write_csv(const std::string& name, const std::string& content) const {
        const auto path = base / name;
        test_support::write_file(path, content);
        return path;
    }

    test_support::IsolatedBase base;
    ScriptedDialogs dialogs;
    FixedColorScheme scheme;
    RecordingShell shell;
    std::vector<styles::StyleRecord> catalogue = styles::builtin_styles();
    // The preview's reader for the next open_window(); empty: the real one.
    dashboard::PreviewReading::Reader preview_reader;
    std::unique_ptr<gui::DashboardApp> window;
};

}  // namespace gui_test
