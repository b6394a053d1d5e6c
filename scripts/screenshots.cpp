// Photographs the real dashboard for review: every view in German and English, light and dark,
// the sidebar with a button under the mouse, the single view with a file loaded, a message box,
// and the batch and merge views during a run, with their result box and after it. Meant to run
// under Xvfb (see scripts/screenshots); writes PNG files into the folder given as first argument.
//
//   orvanta_screenshots <output folder> <source folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "config/log.hpp"
#include "config/paths.hpp"
#include "gui/dashboard.hpp"
#include "gui/dialogs.hpp"
#include "gui/views/support_view.hpp"
#include "gui/widgets/color_scheme.hpp"
#include "gui/widgets/fraction_bar.hpp"
#include "styles/catalogue.hpp"

namespace {

namespace fs = std::filesystem;

class NeverDark : public gui::ColorSchemeProvider {
  public:
    bool prefers_dark() override { return false; }
};

void settle() {
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(60);
        QApplication::processEvents();
    }
}

void photograph(const QWidget& window, const QString& file) {
    settle();
    const QRect area = window.frameGeometry();
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    if (!shot.save(file)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
    }
}

void write_config(const fs::path& base, const char* language, const char* mode) {
    std::ofstream(base / "config.json")
        << "{\"language\": \"" << language << "\", \"appearance_mode\": \"" << mode
        << "\", \"auto_open_explorer\": false}";
}

// Files big enough that a run lasts long enough to be photographed.
std::vector<std::string> make_inputs(const fs::path& folder, const char* prefix, int count,
                                     int rows) {
    fs::create_directories(folder);
    std::vector<std::string> paths;
    for (int n = 1; n <= count; ++n) {
        const fs::path path = folder / (std::string(prefix) + "_" + std::to_string(n) + ".csv");
        std::ofstream out(path);
        out << "Nummer;Kunde;Region;Betrag\n";
        for (int row = 0; row < rows; ++row) {
            out << row << ";Kunde " << row % 977 << ";Region " << row % 7 << ";" << row % 1000
                << ",50\n";
        }
        paths.push_back(path.string());
    }
    return paths;
}

// Photographs a run: while its bar is under way, the result box over the window (closed from a
// timer, since the box runs its own event loop), and the view once the run has ended.
void photograph_run(gui::DashboardApp& window, QPushButton* run, const gui::FractionBar* bar,
                    const QString& prefix, const QString& suffix) {
    bool box_seen = false;
    QTimer box_watch;
    box_watch.setInterval(50);
    QObject::connect(&box_watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box_seen) {
            return;
        }
        box_seen = true;
        photograph(window, prefix + "_result" + suffix);
        box->accept();
    });
    box_watch.start();
    run->click();
    QElapsedTimer clock;
    clock.start();
    while (bar->get() < 0.25 && clock.elapsed() < 60000) {
        QTest::qWait(5);
    }
    photograph(window, prefix + "_running" + suffix);
    while ((!box_seen || !run->isEnabled()) && clock.elapsed() < 120000) {
        QTest::qWait(20);
    }
    photograph(window, prefix + "_done" + suffix);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: orvanta_screenshots <output folder> <source folder>\n", stderr);
        return 2;
    }
    QApplication application(argc, argv);
    const QString output = QString::fromLocal8Bit(argv[1]);
    const fs::path source = argv[2];
    QDir().mkpath(output);

    QTemporaryDir scratch;
    const fs::path base = scratch.path().toStdString();
    config::set_base_dir_for_testing(base.string());
    config::open_log_file((base / "Orvanta.log").string());
    for (const char* image : {"icon_pro.png", "XL_light_table.png", "XL_dark_table.png"}) {
        fs::copy_file(source / "resources" / image, base / image);
    }
    const fs::path example = source / "examples" / "umsatz_2024.csv";

    gui::QtDialogs dialogs;
    NeverDark scheme;
    const auto catalogue = styles::builtin_styles();
    const auto batch_inputs = make_inputs(base / "Monatsberichte", "umsatz", 8, 150000);
    const auto merge_inputs = make_inputs(base / "Filialen", "filiale", 4, 800000);
    using dashboard::View;
    const std::pair<View, const char*> views[] = {
        {View::Single, "single"},     {View::Batch, "batch"},     {View::Merge, "merge"},
        {View::Settings, "settings"}, {View::Support, "support"},
    };
    for (const char* language : {"de", "en"}) {
        for (const char* mode : {"Light", "Dark"}) {
            write_config(base, language, mode);
            gui::DashboardApp window({dialogs, scheme, catalogue});
            window.move(0, 0);
            window.show();
            const QString suffix =
                QStringLiteral("_%1_%2.png").arg(language, QString(mode).toLower());
            for (const auto& [view, name] : views) {
                window.model().window.select_view(view);
                photograph(window, output + "/" + name + suffix);
            }
            // The settings are taller than the window: their lower part, scrolled to.
            if (auto* settings = window.findChild<QScrollArea*>("frame_settings")) {
                window.model().window.select_view(View::Settings);
                settings->verticalScrollBar()->setValue(settings->verticalScrollBar()->maximum());
                photograph(window, output + "/settings_scrolled" + suffix);
            }
            window.model().window.select_view(View::Support);
            auto* scroller = window.support_view().verticalScrollBar();
            scroller->setValue(scroller->maximum());
            photograph(window, output + "/support_bottom" + suffix);

            // A navigation button under the mouse beside the one of the view shown.
            window.model().window.select_view(View::Single);
            if (auto* hovered = window.findChild<QPushButton*>("btn_batch")) {
                QTest::mouseMove(hovered);
                photograph(window, output + "/nav_hover" + suffix);
                QTest::mouseMove(&window, QPoint(window.width() - 1, window.height() - 1));
            }

            window.model().batch.list().add_unique(batch_inputs);
            window.model().window.select_view(View::Batch);
            photograph_run(window, window.findChild<QPushButton*>("btn_run_batch"),
                           window.findChild<gui::FractionBar*>("batch_progress"), output + "/batch",
                           suffix);
            window.model().merge.list().add_unique(merge_inputs);
            window.model().merge.set_target((base / "Gesamt.xlsx").string());
            window.model().window.select_view(View::Merge);
            photograph_run(window, window.findChild<QPushButton*>("btn_run_merge"),
                           window.findChild<gui::FractionBar*>("merge_progress"), output + "/merge",
                           suffix);

            // A long list: its scroll bar, long paths shortened in the middle, several entries
            // selected.
            {
                const std::string deep = (base / "Archiv" / "Abteilung Vertrieb Nord" /
                                          "Quartalsberichte 2024" / "Zweites Halbjahr (korrigiert)")
                                             .string();
                std::vector<std::string> many;
                for (int i = 1; i <= 40; ++i) {
                    many.push_back(deep + "/bericht_filiale_" + std::to_string(i) + ".csv");
                }
                window.model().batch.clear();
                window.model().batch.list().add_unique(many);
                window.model().window.select_view(View::Batch);
                if (auto* list = window.findChild<QListWidget*>("batch_listbox")) {
                    for (int row : {2, 3, 5}) {
                        list->item(row)->setSelected(true);
                    }
                }
                photograph(window, output + "/batch_long_list" + suffix);
                window.model().batch.clear();
            }

            window.model().window.select_view(View::Single);
            window.model().single.set_file_path(example.string());
            window.model().single.commit_file_path();
            photograph(window, output + "/single_file" + suffix);
            if (std::string(language) == "de") {
                // A box over the window: photographed, then closed, from a timer because the
                // box runs its own event loop.
                // Emptied the way a user does it, with the clear button (which also empties the
                // preview).
                window.findChild<QPushButton*>("btn_clear")->click();
                QTimer::singleShot(400, [&] {
                    photograph(window, output + "/box" + suffix);
                    if (auto* box = window.findChild<QMessageBox*>()) {
                        box->accept();
                    }
                });
                window.findChild<QPushButton*>("btn_convert")->click();
            }
        }
    }
    config::close_log();
    return 0;
}
