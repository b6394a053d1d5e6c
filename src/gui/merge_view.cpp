/*
 * Lets the user merge the listed CSV files into one workbook, as separate tabs or appended. The
 * constructor fills the grid below the inherited title; the mode and target widgets are bound to
 * control variables, which _run_merge() reads instead of the widgets. A run is checked on the
 * window's thread, then works in the background on its own copies of paths, target and settings.
 * It reaches the widgets through posted jobs: progress, result or failure, and finally the button
 * and bar going back to their idle state.
 */
#include "gui/merge_view.hpp"

#include <exception>
#include <string>
#include <vector>

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <fmt/format.h>

#include "batch/merge_append.hpp"
#include "batch/merge_tabs.hpp"
#include "config/log.hpp"
#include "config/translations.hpp"
#include "gui/appearance.hpp"
#include "gui/background_runs.hpp"
#include "gui/csv_list_box.hpp"
#include "gui/dashboard.hpp"
#include "gui/dialogs.hpp"
#include "gui/fraction_bar.hpp"
#include "gui/merge_target.hpp"
#include "gui/plain_text.hpp"
#include "gui/view_parts.hpp"

namespace gui {

namespace {

// The rows from the top are title 0, list buttons 1, mode 2, file list 3, target 4, run button 5
// and this bar.
constexpr int MERGE_PROGRESS_ROW = 6;

}  // namespace

MergeView::MergeView(DashboardApp& app)
    : CsvListView(app, "frame_merge", "lbl_merge_title", "nav_merge") {
    // The clear button gets this view's own handler in place of the plain clear_list().
    build_list_buttons(1, {"merge_controls", "btn_merge_add_files", "btn_merge_add_folder",
                           "btn_merge_remove", "btn_merge_clear", [this] { _merge_clear(); }});
    build_mode_options();
    build_list(3, "merge_listbox");
    build_target_row();

    btn_run_merge = make_run_button(app, this, "btn_run_merge");
    app.keep_button_translated(btn_run_merge, "btn_run_merge");
    connect(btn_run_merge, &QPushButton::clicked, this, [this] { _run_merge(); });
    grid()->addWidget(padded(btn_run_merge, 20, 20, 20, 20), 5, 0);

    merge_progress = new FractionBar(app, this, PROGRESS_FILL);
    merge_progress->setObjectName("merge_progress");
    app.keep_translated("nav_merge",
                        [this](const QString& text) { merge_progress->setAccessibleName(text); });
    merge_progress->set(0);
    grid()->addWidget(padded(merge_progress, 20, 10, 20, 10), MERGE_PROGRESS_ROW, 0);
    // Hidden between runs; the box keeps its place in the grid for the next run.
    merge_progress->parentWidget()->hide();
}

void MergeView::build_mode_options() {
    auto* options = new QWidget(this);
    options->setObjectName("merge_options");
    app_.keep_translated("radio_merge_tabs",
                         [options](const QString& text) { options->setAccessibleName(text); });
    auto* line = new QHBoxLayout(options);
    line->setContentsMargins(20, 5, 20, 5);
    line->setSpacing(0);
    grid()->addWidget(options, 2, 0);

    // The group makes the radio buttons exclude each other: checking one unchecks the other.
    auto* group = new QButtonGroup(options);
    struct Choice {
        const char* name;
        const char* key;
        const char* value;
    };
    for (const Choice& choice : {Choice{"rb_merge_tabs", "radio_merge_tabs", "tabs"},
                                 Choice{"rb_merge_append", "radio_merge_append", "append"}}) {
        auto* radio = new QRadioButton(options);
        radio->setObjectName(choice.name);
        radio->setCursor(Qt::PointingHandCursor);
        app_.keep_button_translated(radio, choice.key);
        group->addButton(radio);
        const std::string value = choice.value;
        // Binding shows the current mode at once. When it goes from "tabs" to "append", Qt refuses
        // to uncheck the checked button of an exclusive group, so the first binding has no effect;
        // the second checks "append", and that unchecks "tabs".
        merge_mode_var.bind([radio, value](const std::string& mode) {
            if ((mode == value) != radio->isChecked()) {
                radio->setChecked(mode == value);
            }
        });
        // clicked comes from the user and not from setChecked(), so a mode set by code does not
        // come back here as a click.
        connect(radio, &QRadioButton::clicked, this, [this, value] { merge_mode_var.set(value); });
        line->addWidget(radio);
        line->addSpacing(20);
    }
    line->addStretch(1);
}

void MergeView::build_target_row() {
    auto* row = new QWidget(this);
    row->setObjectName("merge_out_frame");
    app_.keep_translated("label_target_file",
                         [row](const QString& text) { row->setAccessibleName(text); });
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(20, 5, 20, 5);
    line->setSpacing(0);
    grid()->addWidget(row, 4, 0);

    auto* label = new QLabel(row);
    label->setObjectName("lbl_merge_target");
    app_.keep_label_translated(label, "label_target_file");
    line->addWidget(label);
    line->addSpacing(10);

    target_entry_ = new QLineEdit(row);
    target_entry_->setObjectName("entry_merge_target");
    target_entry_->setFixedWidth(300);
    target_entry_->setMinimumHeight(28);
    app_.keep_translated("label_target_file",
                         [this](const QString& text) { target_entry_->setAccessibleName(text); });
    // Code that sets the variable, such as the browse button, reaches the entry through this
    // binding.
    merge_out_var.bind([this](const std::string& value) {
        const QString text = qtext(value);
        if (target_entry_->text() != text) {
            target_entry_->setText(text);
        }
    });
    // textEdited is not emitted by setText(), so the binding above cannot set off a second update.
    connect(target_entry_, &QLineEdit::textEdited, this,
            [this](const QString& text) { merge_out_var.set(utf8(text)); });
    line->addWidget(target_entry_);
    line->addSpacing(10);

    auto* browse = make_view_button(app_, row, "btn_merge_out_browse", BUTTON_FILL, BUTTON_HOVER);
    browse->setMinimumWidth(140);
    app_.keep_button_translated(browse, "btn_save_as");
    connect(browse, &QPushButton::clicked, this, [this] { _browse_merge_out(); });
    line->addWidget(browse);
    line->addStretch(1);
}

void MergeView::_browse_merge_out() {
    const QString chosen = app_.dialogs().save_file(&app_, "Excel (*.xlsx)", "xlsx");
    // A cancelled dialog returns an empty text, and the target entered before is kept.
    if (!chosen.isEmpty()) {
        merge_out_var.set(utf8(chosen));
    }
}

void MergeView::report_failure(const std::string& message) {
    app_.dialogs().error(
        &app_, app_.tr("error"),
        qtext(config::fill_placeholders(utf8(app_.tr("err_merge_failed")), {message})));
}

// The checks go from cheap to costly and return before anything has changed on screen. Once the
// button is disabled, each way out has to enable it again: the job does so by posting, the outer
// catch directly.
void MergeView::_run_merge() {
    std::vector<std::string> paths = list_->entries();
    // A merge needs two files or more; with one the user gets a hint and no run starts.
    if (paths.size() < 2) {
        app_.dialogs().warning(&app_, app_.tr("info"), app_.tr("msg_merge_min"));
        return;
    }
    if (merge_out_var.get().empty()) {
        app_.dialogs().warning(&app_, app_.tr("info"), app_.tr("msg_merge_target"));
        return;
    }
    // Resolved here, once: the run's thread and the result message use the same path whatever
    // the working directory does meanwhile.
    std::string target = absolute_target(merge_out_var.get());
    // A non-empty result is the listed input that the target also names. The run is refused, since
    // the workbook would be written to a file it has to read.
    if (const std::string input = input_named_by(target, paths); !input.empty()) {
        app_.dialogs().error(
            &app_, app_.tr("error"),
            qtext(config::fill_placeholders(utf8(app_.tr("err_merge_target_is_input")), {input})));
        return;
    }
    // The settings must be saved first; if that reports false, no run starts and the button stays
    // enabled.
    if (!app_._save_config_delayed()) {
        return;
    }
    // Blocks a second click from starting another merge while this one runs.
    btn_run_merge->setEnabled(false);
    // Whatever is not "tabs" counts as append.
    const bool append = merge_mode_var.get() != "tabs";
    // A copy, so that settings changed in the window during the run do not reach the worker.
    const config::Settings settings = app_.config_data;
    const auto enable_button = [this] { btn_run_merge->setEnabled(true); };
    const auto hide_bar = [this] { merge_progress->parentWidget()->hide(); };
    try {
        // The list of paths is moved into the job, so this function must not use it after this
        // point; target is copied.
        app_.runs().start(this, [this, paths = std::move(paths), target, append, settings,
                                 enable_button, hide_bar](const std::stop_token& stop,
                                                          const BackgroundRuns::Post& post) {
            // The bar's parent is the padding box around it, and showing that brings back the
            // whole row. The bar is then reset, as it may still hold the last run's value.
            post([this] { merge_progress->parentWidget()->show(); });
            post([this] { merge_progress->set(0); });
            try {
                // Holds post by reference, which is enough because the callback is used while the
                // job is still running.
                const batch::ProgressCallback prog_cb = [this, &post](int completed, int total) {
                    // 3 of 4 files give 0.75; a total of 0 gives 0.0 instead of a division by
                    // zero.
                    const double fraction = total > 0 ? double(completed) / total : 0.0;
                    post([this, fraction] { merge_progress->set(fraction); });
                };
                const auto merged =
                    append ? batch::merge_append(paths, target, settings, prog_cb, stop)
                           : batch::merge_to_tabs(paths, target, settings, prog_cb, stop);
                // An empty result or a requested stop ends the run without a message.
                if (merged && !stop.stop_requested()) {
                    // The result is copied into the posted job, because merged is gone once this
                    // block ends.
                    post([this, result = *merged] {
                        app_.dialogs().information(&app_, app_.tr("done"),
                                                   qtext(config::fill_placeholders(
                                                       utf8(app_.tr("msg_merge_done")), {result})));
                    });
                }
            } catch (const std::exception& failure) {
                // Caught inside the job, so that a failed merge still reaches the clean-up posts
                // below. The text is copied because the exception no longer exists when the box is
                // shown.
                config::log_error(fmt::format("Zusammenführen abgebrochen: {}", failure.what()));
                post([this, message = std::string(failure.what())] { report_failure(message); });
            }
            // Reached after success, stop and failure alike.
            post(enable_button);
            post(hide_bar);
        });
    } catch (const std::exception& failure) {
        // Handles a run that could not be started. This is still the window's thread, so the box,
        // the button and the bar are used directly, without posting.
        config::log_error(fmt::format("Zusammenführen abgebrochen: {}", failure.what()));
        report_failure(failure.what());
        enable_button();
        hide_bar();
    }
}

}  // namespace gui
