#include "gui/views/batch_view.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "dashboard/batch_model.hpp"
#include "gui/widgets/appearance.hpp"
#include "gui/widgets/csv_list_box.hpp"
#include "gui/widgets/fraction_bar.hpp"
#include "gui/widgets/plain_text.hpp"
#include "gui/widgets/view_host.hpp"
#include "gui/widgets/view_parts.hpp"

namespace gui {

BatchView::BatchView(dashboard::BatchModel& model, ViewHost& host, QWidget* parent)
    : CsvListView(model.list(), host, parent, "frame_batch", "lbl_batch_title", "nav_batch"),
      model_(model) {
    build_list_buttons(1, {"batch_controls", "btn_batch_add_files", "btn_batch_add_folder",
                           "btn_batch_remove", "btn_batch_clear", [this] { model_.clear(); }});
    build_list(2, "batch_listbox");

    auto* bar_row = new QWidget(this);
    auto* bar_line = new QHBoxLayout(bar_row);
    bar_line->setContentsMargins(0, 0, 0, 0);
    bar_line->setSpacing(10);
    progress_ = new FractionBar(host, bar_row, same_in_both("#217346"));
    progress_->setObjectName("batch_progress");
    host.accessible_name(progress_, "nav_batch");
    bar_line->addWidget(progress_, 1);
    cancel_ = make_view_button(host, bar_row, "btn_cancel", BUTTON_FILL, BUTTON_HOVER);
    host.button_text(cancel_, "btn_cancel");
    connect(cancel_, &QPushButton::clicked, this, [this] { model_.cancel(); });
    bar_line->addWidget(cancel_);
    grid()->addWidget(padded(bar_row, 20, 10, 20, 10), 3, 0);

    progress_line_ = new QLabel(this);
    progress_line_->setObjectName("label_progress");
    progress_line_->setTextFormat(Qt::PlainText);
    grid()->addWidget(padded(progress_line_, 20, 0, 20, 0), 4, 0);

    run_ = make_run_button(host, this, "btn_run_batch");
    host.button_text(run_, "btn_run_batch");
    connect(run_, &QPushButton::clicked, this, [this] { model_.run(); });
    click_on_keys(run_, run_keys(), this);
    grid()->addWidget(padded(run_, 20, 20, 20, 20), 5, 0);

    model_.on_changed([this] { show_state(); });
    // The marks' descriptions follow the language.
    host.keep_translated("mark_converted", [this](const QString&) { show_state(); });
}

void BatchView::show_state() {
    progress_->set(model_.progress());
    run_->setEnabled(!model_.running());
    cancel_->setVisible(model_.running());
    const QString line = qtext(model_.progress_line());
    progress_line_->setText(line);
    progress_line_->setAccessibleName(line);
    progress_line_->parentWidget()->setVisible(!line.isEmpty());
    list()->show_marks([this](const std::string& entry) -> std::optional<CsvListBox::Mark> {
        const auto mark = model_.mark_of(entry);
        if (!mark) {
            return std::nullopt;
        }
        return CsvListBox::Mark{mark->converted, qtext(mark->description)};
    });
}

}  // namespace gui
