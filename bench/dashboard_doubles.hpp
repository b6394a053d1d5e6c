// What the dashboard benchmarks put around the real window: boxes and file dialogs answered at
// once (nothing is shown on a desktop), a light desktop, and a meter of how long the window's
// thread went without handling its events.
#pragma once

#include <time.h>

#include <algorithm>
#include <vector>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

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

}  // namespace bench_support
