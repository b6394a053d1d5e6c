// How long the dashboard window's thread goes without handling its events while the single view
// works, on the offscreen platform. Both modes print the time taken and the longest gap between
// two ticks of a 10 ms timer on the window's thread (the window should never pause for 100 ms).
//
//   dashboard_pause_bench convert OUTPUT_FOLDER FILE.csv
//       FILE.csv converted by the single view into OUTPUT_FOLDER (the output_directory setting),
//       from the convert button to the success box.
//   dashboard_pause_bench preview FILE.csv [--answer-ms N]
//       FILE.csv typed into the entry and committed with Return while it lies on a share that
//       answers each read after N ms (default 2000), until its rows are in the preview's cells;
//       then, for comparison, the same slow read made on the window's thread.
//
// Boxes and file dialogs are answered here; nothing is shown on a desktop.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stop_token>
#include <string>
#include <thread>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "csv/stopped.hpp"
#include "dashboard/preview_content.hpp"
#include "dashboard_doubles.hpp"
#include "gui/dashboard.hpp"
#include "gui/views/single_view.hpp"
#include "styles/catalogue.hpp"

namespace {

namespace fs = std::filesystem;
using bench_support::AnsweringDialogs;
using bench_support::Light;
using bench_support::PauseMeter;
using bench_support::run_to_box;
using bench_support::RunToBox;
using bench_support::write_into;

constexpr int TICK_MS = 10;

// The file's read as it goes on a share that takes `answer` to answer: nothing arrives before,
// and a stop request is heeded meanwhile, as the reader heeds it between two pieces of a file.
dashboard::PreviewReading::Reader slow_share(std::chrono::milliseconds answer) {
    return [answer](const std::string& path, const config::ConversionSettings& settings,
                    const std::stop_token& stop) {
        const auto until = std::chrono::steady_clock::now() + answer;
        while (std::chrono::steady_clock::now() < until) {
            if (stop.stop_requested()) {
                throw csv::ReadStopped();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return dashboard::read_preview_content(path, settings, stop);
    };
}

// Runs the window's event loop until `done` holds, looking every tick.
template <class Done>
void run_until(Done done) {
    QEventLoop loop;
    QTimer look;
    look.setInterval(TICK_MS);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (done()) {
            loop.quit();
        }
    });
    look.start();
    if (!done()) {
        loop.exec();
    }
}

int convert(const std::string& output, const std::string& file) {
    AnsweringDialogs dialogs;
    Light scheme;
    const auto catalogue = styles::builtin_styles();
    gui::DashboardApp window({dialogs, scheme, catalogue});
    write_into(window, output);
    window.model().single.set_file_path(file);
    window.show();
    QApplication::processEvents();

    const RunToBox run =
        run_to_box(dialogs, window.findChild<QPushButton*>("btn_convert"), TICK_MS);
    const double megabytes = static_cast<double>(fs::file_size(file)) / 1e6;
    std::printf(
        "single conversion from the window, %.0f MB CSV: %.2f s, CPU %.2f s of which the window's "
        "thread %.2f s; window's longest pause %lld ms (%s)\n",
        megabytes, run.seconds, run.process_cpu, run.window_cpu,
        static_cast<long long>(run.longest_pause_ms),
        qPrintable(dialogs.boxes.empty() ? QString("no box") : dialogs.boxes.front().simplified()));
    return dialogs.boxes.empty() ? 1 : 0;
}

int preview(const std::string& file, int answer_ms) {
    AnsweringDialogs dialogs;
    Light scheme;
    const auto catalogue = styles::builtin_styles();
    const auto reader = slow_share(std::chrono::milliseconds(answer_ms));
    gui::DashboardServices services{dialogs, scheme, catalogue};
    services.preview_reader = reader;
    gui::DashboardApp window(services);
    auto& single = window.model().single;
    window.show();
    QApplication::processEvents();
    auto* entry = window.findChild<QLineEdit*>("file_entry");
    entry->setFocus();
    entry->setText(QString::fromStdString(file));
    single.set_file_path(file);  // as typing does
    const auto& cells = window.single_view().cells();
    const QString sample_header = cells[0][0]->text();

    PauseMeter meter(TICK_MS);
    QElapsedTimer clock;
    clock.start();
    meter.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(entry, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(entry, &release);
    run_until([&] { return !single.reading_preview(); });
    const qint64 longest = meter.stop();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const QString header = cells.empty() || cells[0].empty() ? QString() : cells[0][0]->text();
    std::printf(
        "preview from a share answering after %d ms: rows in the cells after %.2f s (first "
        "header cell \"%s\"); window's longest pause %lld ms\n",
        answer_ms, seconds, qPrintable(header), static_cast<long long>(longest));

    // The meter sees a pause where there is one: the same read on the window's thread.
    meter.start();
    QTimer::singleShot(0, [&] { (void)reader(file, config::ConversionSettings{}, {}); });
    QElapsedTimer after;
    after.start();
    run_until([&] { return after.elapsed() > answer_ms + 200; });
    std::printf("for comparison, that read on the window's thread: longest pause %lld ms\n",
                static_cast<long long>(meter.stop()));
    return header.isEmpty() || header == sample_header ? 1 : 0;
}

int usage() {
    std::fputs(
        "usage: dashboard_pause_bench convert OUTPUT_FOLDER FILE.csv\n"
        "       dashboard_pause_bench preview FILE.csv [--answer-ms N]\n",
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
    if (mode == "convert" && argc == 4) {
        status = convert(argv[2], argv[3]);
    } else if (mode == "preview") {
        int answer_ms = 2000;
        if (argc >= 5 && std::string(argv[3]) == "--answer-ms") {
            answer_ms = std::max(0, std::atoi(argv[4]));
        }
        status = preview(argv[2], answer_ms);
    } else {
        status = usage();
    }
    return status;
}
