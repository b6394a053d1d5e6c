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
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include "dashboard_doubles.hpp"
#include "gui/dashboard.hpp"
#include "gui/views/batch_view.hpp"
#include "gui/widgets/csv_list_box.hpp"
#include "styles/catalogue.hpp"

namespace {

namespace fs = std::filesystem;
using bench_support::AnsweringDialogs;
using bench_support::Light;
using bench_support::run_to_box;
using bench_support::RunToBox;
using bench_support::thread_cpu_seconds;
using bench_support::write_into;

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
    auto& batch = window.model().batch;
    window.model().window.select_view(dashboard::View::Batch);
    QApplication::processEvents();
    QListWidget* list = window.batch_view().list();

    std::vector<double> add_wall, add_cpu, remove_wall, remove_cpu, clear_wall, clear_cpu;
    for (int run = 0; run < runs; ++run) {
        const Timing add = timed(list, [&] { batch.list().add_folder(); });
        if (list->count() != count) {
            std::fprintf(stderr, "listed %d of %d files\n", list->count(), count);
            return 1;
        }
        const Timing remove = timed(list, [&] {
            list->setCurrentRow(count / 2);
            window.findChild<QPushButton*>("btn_batch_remove")->click();
        });
        const Timing clear = timed(list, [&] { batch.clear(); });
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

int run_batch(const std::string& output, const std::vector<std::string>& files) {
    AnsweringDialogs dialogs;
    Light scheme;
    const auto catalogue = styles::builtin_styles();
    gui::DashboardApp window({dialogs, scheme, catalogue});
    write_into(window, output);
    auto& model = window.model();
    window.show();
    model.window.select_view(dashboard::View::Batch);
    model.batch.list().add_unique(files);
    QApplication::processEvents();

    // The longest gap between two ticks of a 5 ms timer: how long the window did not react.
    const RunToBox run = run_to_box(dialogs, window.findChild<QPushButton*>("btn_run_batch"), 5);
    std::printf(
        "batch from the window, %zu files: %.2f s, CPU %.2f s of which the window's thread "
        "%.2f s (%s); window's longest pause %lld ms\n",
        files.size(), run.seconds, run.process_cpu, run.window_cpu,
        qPrintable(dialogs.boxes.front()), static_cast<long long>(run.longest_pause_ms));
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
    const bench_support::ScratchBase base;
    const std::string mode = argv[1];
    int status = 2;
    if (mode == "lists") {
        int runs = 7;
        if (argc >= 5 && std::string(argv[3]) == "--runs") {
            runs = std::max(1, std::atoi(argv[4]));
        }
        status = lists(std::atoi(argv[2]), runs);
    } else if (mode == "batch" && argc >= 4) {
        status = run_batch(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    } else {
        status = usage();
    }
    return status;
}
