// The dashboard window with its settings and log in the folder given as the first argument,
// shown and active on the display, for the screen reader test to read over the accessibility bus.
// Boxes are written to stderr; no dialog opens.
#include <cstdio>

#include <QApplication>

#include "config/log.hpp"
#include "config/paths.hpp"
#include "gui/dashboard.hpp"
#include "gui/dialogs.hpp"
#include "gui/widgets/color_scheme.hpp"
#include "styles/catalogue.hpp"

namespace {

class PrintedDialogs : public gui::Dialogs {
  public:
    void show_box(QWidget*, Box, const QString& title, const QString& text) override {
        std::fprintf(stderr, "box %s: %s\n", qPrintable(title), qPrintable(text));
    }
    bool ask(QWidget*, const QString& title, const QString& text, const QString&,
             const QString&) override {
        std::fprintf(stderr, "question %s: %s\n", qPrintable(title), qPrintable(text));
        return false;
    }
    QString open_file(QWidget*, const QString&, const QString&) override { return {}; }
    QStringList open_files(QWidget*, const QString&, const QString&) override { return {}; }
    QString existing_directory(QWidget*, const QString&) override { return {}; }
    QString save_file(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
};

class Light : public gui::ColorSchemeProvider {
  public:
    bool prefers_dark() override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <settings folder>\n", argv[0]);
        return 2;
    }
    config::set_base_dir_for_testing(argv[1]);
    config::open_log_file(config::get_resource_path("Orvanta.log"));
    QApplication application(argc, argv);
    QApplication::setApplicationName("Orvanta");
    PrintedDialogs dialogs;
    Light scheme;
    const auto catalogue = styles::builtin_styles();
    gui::DashboardApp window({dialogs, scheme, catalogue});
    window.show();
    // No window manager gives it the keyboard on the virtual display.
    window.activateWindow();
    const int status = QApplication::exec();
    window.stop_runs_and_wait();
    return status;
}
