// The dashboard's lists and runs with many files, on the offscreen platform.
//
//   dashboard_bench lists COUNT [--runs N]
//       A folder of COUNT CSV files added to the batch list with the add-folder button's handler,
//       shown, one entry in the middle removed, the list cleared; each step until the window has
//       painted the list again. Prints the median wall and window-thread CPU time of each step
//       over N runs (default 7).
//   dashboard_bench batch OUTPUT_FOLDER FILE...
//       The files converted by the batch view's run into OUTPUT_FOLDER (the output_directory
//       setting), timed from the run button to the result box, with the longest time the
//       window's thread went without handling events meanwhile.
//
// Boxes and file dialogs are answered here; nothing is shown on a desktop.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "config/log.hpp"
#include "config/paths.hpp"
#include "gui/batch_view.hpp"
#include "gui/color_scheme.hpp"
#include "gui/dashboard.hpp"
#include "gui/dialogs.hpp"
#include "styles/catalogue.hpp"

namespace {

namespace fs = std::filesystem;

class AnsweringDialogs : public gui::Dialogs {
  public:
    void show_box(QWidget*, Box, const QString&, const QString& text) override {
        boxes.push_back(text);
        if (waiting) {
            waiting->quit();
        }
    }
    QString open_file(QWidget*, const QString&) override { return {}; }
    QStringList open_files(QWidget*, const QString&) override { return {}; }
    QString existing_directory(QWidget*) override { return folder; }
    QString save_file(QWidget*, const QString&, const QString&) override { return {}; }

    QString folder;
    std::vector<QString> boxes;
    QEventLoop* waiting = nullptr;  // ended by the next box
};

class Light : public gui::ColorSchemeProvider {
  public:
    bool prefers_dark() override { return false; }
};

double thread_cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

// Runs step, then lets the window handle what it caused and paint the list.
template <class Step>
Timing timed(QListWidget* list, Step step) {
    QElapsedTimer clock;
    clock.start();
    const double cpu_start = thread_cpu_seconds();
    step();
    QApplication::processEvents();
    list->viewport()->repaint();
    return {static_cast<double>(clock.nsecsElapsed()) / 1e9, thread_cpu_seconds() - cpu_start};
}

double process_cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int lists(int count, int runs) {
    QTemporaryDir scratch;
    const fs::path folder = fs::path(scratch.path().toStdString()) / "exports";
    fs::create_directories(folder);
    for (int n = 0; n < count; ++n) {
        std::ofstream(folder / ("export_" + std::to_string(n) + ".csv")) << "a;b\n1;2\n";
    }
    AnsweringDialogs dialogs;
    dialogs.folder = QString::fromStdString(folder.string());
    Light scheme;
    const auto catalogue = styles::builtin_styles();
    gui::DashboardApp window({dialogs, scheme, catalogue});
    window.show();
    window.select_frame("Batch");
    QApplication::processEvents();
    auto& view = window.batch_view();
    QListWidget* list = window.batch_listbox;

    std::vector<double> add_wall, add_cpu, remove_wall, remove_cpu, clear_wall, clear_cpu;
    for (int run = 0; run < runs; ++run) {
        const Timing add = timed(list, [&] { view._batch_add_folder(); });
        if (list->count() != count) {
            std::fprintf(stderr, "listed %d of %d files\n", list->count(), count);
            return 1;
        }
        const Timing remove = timed(list, [&] {
            list->setCurrentRow(count / 2);
            view._batch_remove_selected();
        });
        const Timing clear = timed(list, [&] { view._batch_clear(); });
        add_wall.push_back(add.wall);
        add_cpu.push_back(add.cpu);
        remove_wall.push_back(remove.wall);
        remove_cpu.push_back(remove.cpu);
        clear_wall.push_back(clear.wall);
        clear_cpu.push_back(clear.cpu);
    }
    std::printf("folder of %d files, median of %d runs (wall / window-thread CPU):\n", count, runs);
    std::printf("  add folder and show   %8.1f ms / %8.1f ms\n", median(add_wall) * 1e3,
                median(add_cpu) * 1e3);
    std::printf("  remove one entry      %8.1f ms / %8.1f ms\n", median(remove_wall) * 1e3,
                median(remove_cpu) * 1e3);
    std::printf("  clear                 %8.1f ms / %8.1f ms\n", median(clear_wall) * 1e3,
                median(clear_cpu) * 1e3);
    return 0;
}

int batch(const std::string& output, const std::vector<std::string>& files) {
    AnsweringDialogs dialogs;
    Light scheme;
    const auto catalogue = styles::builtin_styles();
    gui::DashboardApp window({dialogs, scheme, catalogue});
    window.path_var.set(output);
    window.var_auto_explorer.set(false);
    window.var_auto_file.set(false);
    window.show();
    window.select_frame("Batch");
    window.batch_view().add_dropped(files);
    QApplication::processEvents();

    // The longest gap between two ticks of a 5 ms timer: how long the window did not react.
    QElapsedTimer since_tick;
    qint64 longest_gap = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longest_gap = std::max(longest_gap, since_tick.restart()); });
    QElapsedTimer clock;
    clock.start();
    const double process_cpu_start = process_cpu_seconds();
    const double window_cpu_start = thread_cpu_seconds();
    since_tick.start();
    ticker.start();
    // The window's own event loop runs until the result box.
    QEventLoop until_result;
    dialogs.waiting = &until_result;
    window.batch_view().btn_run_batch->click();
    until_result.exec();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const double process_cpu = process_cpu_seconds() - process_cpu_start;
    const double window_cpu = thread_cpu_seconds() - window_cpu_start;
    ticker.stop();
    std::printf(
        "batch from the window, %zu files: %.2f s, CPU %.2f s of which the window's thread "
        "%.2f s (%s); window's longest pause %lld ms\n",
        files.size(), seconds, process_cpu, window_cpu, qPrintable(dialogs.boxes.front()),
        static_cast<long long>(longest_gap));
    return 0;
}

int usage() {
    std::fputs(
        "usage: dashboard_bench lists COUNT [--runs N]\n"
        "       dashboard_bench batch OUTPUT_FOLDER FILE...\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc < 3) {
        return usage();
    }
    QApplication application(argc, argv);
    // The window's settings and log go to a scratch folder, never beside the benchmark.
    QTemporaryDir base;
    config::set_base_dir_for_testing(base.path().toStdString());
    config::open_log_file((fs::path(base.path().toStdString()) / "Orvanta.log").string());
    const std::string mode = argv[1];
    int status = 2;
    if (mode == "lists") {
        int runs = 7;
        if (argc >= 5 && std::string(argv[3]) == "--runs") {
            runs = std::max(1, std::atoi(argv[4]));
        }
        status = lists(std::atoi(argv[2]), runs);
    } else if (mode == "batch" && argc >= 4) {
        status = batch(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    } else {
        status = usage();
    }
    config::close_log();
    return status;
}
