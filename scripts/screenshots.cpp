// Photographs the real dashboard for review: every view in German and English, light and dark,
// the single view with a file loaded, and a message box. Meant to run under Xvfb (see
// scripts/screenshots); writes PNG files into the folder given as first argument.
//
//   orvanta_screenshots <output folder> <source folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <QApplication>
#include <QDir>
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
#include "gui/color_scheme.hpp"
#include "gui/dashboard.hpp"
#include "gui/dialogs.hpp"
#include "gui/single_view.hpp"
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
    fs::copy_file(source / "resources" / "icon_pro.png", base / "icon_pro.png");
    const fs::path example = source / "examples" / "umsatz_2024.csv";

    gui::QtDialogs dialogs;
    NeverDark scheme;
    const auto catalogue = styles::builtin_styles();
    const std::pair<const char*, const char*> views[] = {
        {"Einzeln", "single"},         {"Batch", "batch"},     {"Merge", "merge"},
        {"Einstellungen", "settings"}, {"Support", "support"},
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
                window.select_frame(view);
                photograph(window, output + "/" + name + suffix);
            }
            // The settings are taller than the window: their lower part, scrolled to.
            if (auto* settings = window.findChild<QScrollArea*>("frame_settings")) {
                window.select_frame("Einstellungen");
                settings->verticalScrollBar()->setValue(settings->verticalScrollBar()->maximum());
                photograph(window, output + "/settings_scrolled" + suffix);
            }
            window.select_frame("Einzeln");
            window.single_view().file_path_var.set(example.string());
            window.single_view()._build_preview_grid(example.string());
            photograph(window, output + "/single_file" + suffix);
            if (std::string(language) == "de") {
                // A box over the window: photographed, then closed, from a timer because the
                // box runs its own event loop.
                window.single_view().file_path_var.set("");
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
