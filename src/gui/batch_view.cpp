#include "gui/batch_view.hpp"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include <QGridLayout>
#include <QPushButton>

#include <fmt/format.h>

#include "batch/batch_conversion.hpp"
#include "config/log.hpp"
#include "config/translations.hpp"
#include "gui/background_runs.hpp"
#include "gui/csv_list_box.hpp"
#include "gui/dashboard.hpp"
#include "gui/dialogs.hpp"
#include "gui/fraction_bar.hpp"
#include "gui/plain_text.hpp"
#include "gui/view_parts.hpp"

namespace gui {

BatchView::BatchView(DashboardApp& app)
    : CsvListView(app, "frame_batch", "lbl_batch_title", "nav_batch") {
    build_list_buttons(1, {"batch_controls", "btn_batch_add_files", "btn_batch_add_folder",
                           "btn_batch_remove", "btn_batch_clear", [this] { _batch_clear(); }});
    build_list(2, "batch_listbox");

    batch_progress = new FractionBar(app, this, same_in_both("#217346"));
    batch_progress->setObjectName("batch_progress");
    app.keep_translated("nav_batch",
                        [this](const QString& text) { batch_progress->setAccessibleName(text); });
    batch_progress->set(0);
    grid()->addWidget(padded(batch_progress, 20, 10, 20, 10), 3, 0);

    btn_run_batch = make_run_button(app, this, "btn_run_batch");
    app.keep_button_translated(btn_run_batch, "btn_run_batch");
    connect(btn_run_batch, &QPushButton::clicked, this, [this] { _run_batch_conversion(); });
    grid()->addWidget(padded(btn_run_batch, 20, 20, 20, 20), 4, 0);
}

void BatchView::_batch_clear() {
    clear_list();
    batch_progress->set(0);
}

void BatchView::_run_batch_conversion() {
    std::vector<std::string> paths = list_->entries();
    if (paths.empty()) {
        app_.dialogs().warning(&app_, app_.tr("info"), app_.tr("msg_add_files"));
        return;
    }
    if (!app_._save_config_delayed()) {
        return;
    }
    btn_run_batch->setEnabled(false);
    // The run's own copy, taken here: the window goes on changing config_data meanwhile.
    const config::Settings settings = app_.config_data;
    const auto reenable = [this] { btn_run_batch->setEnabled(true); };
    const auto report_failure = [this](const std::string& message) {
        app_.dialogs().error(
            &app_, app_.tr("error"),
            qtext(config::fill_placeholders(utf8(app_.tr("err_batch_failed")), {message})));
    };
    try {
        app_.runs().start(
            this, [this, paths = std::move(paths), settings, reenable, report_failure](
                      const std::stop_token& stop, const BackgroundRuns::Post& post) {
                const int listed = static_cast<int>(paths.size());
                try {
                    const auto results = batch::convert_batch(
                        paths, settings,
                        [this, &post](int current, int total) {
                            const double fraction = total > 0 ? double(current) / total : 0.0;
                            post([this, fraction] { batch_progress->set(fraction); });
                        },
                        stop);
                    if (!stop.stop_requested()) {
                        const auto converted = std::count_if(
                            results.begin(), results.end(),
                            [](const batch::FileResult& file) { return file.succeeded; });
                        post([this, converted, listed] {
                            app_.dialogs().information(
                                &app_, app_.tr("done"),
                                qtext(config::fill_placeholders(
                                    utf8(app_.tr("msg_batch_done")),
                                    {std::to_string(converted), std::to_string(listed)})));
                        });
                    }
                } catch (const std::exception& failure) {
                    config::log_error(
                        fmt::format("Batch-Verarbeitung abgebrochen: {}", failure.what()));
                    post([report_failure, message = std::string(failure.what())] {
                        report_failure(message);
                    });
                }
                post(reenable);
            });
    } catch (const std::exception& failure) {
        config::log_error(fmt::format("Batch-Verarbeitung abgebrochen: {}", failure.what()));
        report_failure(failure.what());
        reenable();
    }
}

}  // namespace gui
