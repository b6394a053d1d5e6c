// What the dashboard benchmarks put around the real window: boxes and file dialogs answered at
// once (nothing is shown on a desktop), a light desktop, a scratch folder for its settings and
// log, and a meter of how long the window's thread went without handling its events.
#pragma once

#include <time.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include "config/log.hpp"
#include "config/paths.hpp"
#include "gui/dashboard.hpp"
#include "gui/dialogs.hpp"
#include "gui/widgets/color_scheme.hpp"

namespace bench_support {

class AnsweringDialogs : public gui::Dialogs {
  public:
    void show_box(QWidget*, Box, const QString&, const QString& text) override {
        boxes.push_back(text);
        if (waiting != nullptr) {
            waiting->quit();
        }
    }
    bool ask(QWidget*, const QString&, const QString&, const QString&, const QString&) override {
        return false;
    }
    QString open_file(QWidget*, const QString&, const QString&) override { return {}; }
    QStringList open_files(QWidget*, const QString&, const QString&) override { return {}; }
    QString existing_directory(QWidget*, const QString&) override { return folder; }
    QString save_file(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }

    QString folder;
    std::vector<QString> boxes;
    QEventLoop* waiting = nullptr;  // ended by the next box
};

class Light : public gui::ColorSchemeProvider {
  public:
    bool prefers_dark() override { return false; }
};

inline double thread_cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

inline double process_cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The longest gap between two ticks of a timer on the window's thread, from start() on: a
// thread that handles its events promptly shows about the interval.
class PauseMeter {
  public:
    explicit PauseMeter(int interval_ms) {
        ticker_.setInterval(interval_ms);
        ticker_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker_, &QTimer::timeout,
                         [this] { longest_ = std::max(longest_, since_tick_.restart()); });
    }
    void start() {
        longest_ = 0;
        since_tick_.start();
        ticker_.start();
    }
    // The last gap counts too, up to now.
    qint64 stop() {
        longest_ = std::max(longest_, since_tick_.elapsed());
        ticker_.stop();
        return longest_;
    }

  private:
    QTimer ticker_;
    QElapsedTimer since_tick_;
    qint64 longest_ = 0;
};

// The window's settings and log go to a scratch folder, never beside the benchmark.
class ScratchBase {
  public:
    ScratchBase() {
        config::set_base_dir_for_testing(base_.path().toStdString());
        config::open_log_file(
            (std::filesystem::path(base_.path().toStdString()) / "Orvanta.log").string());
    }
    ~ScratchBase() { config::close_log(); }
    ScratchBase(const ScratchBase&) = delete;
    ScratchBase& operator=(const ScratchBase&) = delete;

  private:
    QTemporaryDir base_;
};

// Conversions write into `output` and open nothing afterwards.
inline void write_into(gui::DashboardApp& window, const std::string& output) {
    auto& settings = window.model().window;
    settings.change(&config::StoredSettings::output_directory, output);
    settings.change(&config::StoredSettings::auto_open_explorer, false);
    settings.change(&config::StoredSettings::auto_open_file, false);
}

struct RunToBox {
    double seconds = 0;
    double process_cpu = 0;
    double window_cpu = 0;
    qint64 longest_pause_ms = 0;
};

// Clicks `run` and lets the window's own event loop go on until the next box, meanwhile
// measuring the longest gap between two ticks of a `tick_ms` timer.
inline RunToBox run_to_box(AnsweringDialogs& dialogs, QAbstractButton* run, int tick_ms) {
    PauseMeter meter(tick_ms);
    QEventLoop until_box;
    dialogs.waiting = &until_box;
    QElapsedTimer clock;
    const double process_cpu_start = process_cpu_seconds();
    const double window_cpu_start = thread_cpu_seconds();
    clock.start();
    meter.start();
    run->click();
    until_box.exec();
    dialogs.waiting = nullptr;
    RunToBox result;
    result.longest_pause_ms = meter.stop();
    result.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    result.process_cpu = process_cpu_seconds() - process_cpu_start;
    result.window_cpu = thread_cpu_seconds() - window_cpu_start;
    return result;
}

}  // namespace bench_support
