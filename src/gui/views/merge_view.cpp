#include "gui/views/merge_view.hpp"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "dashboard/merge_model.hpp"
#include "gui/widgets/appearance.hpp"
#include "gui/widgets/fraction_bar.hpp"
#include "gui/widgets/plain_text.hpp"
#include "gui/widgets/view_host.hpp"
#include "gui/widgets/view_parts.hpp"

namespace gui {

MergeView::MergeView(dashboard::MergeModel& model, ViewHost& host, QWidget* parent)
    : CsvListView(model.list(), host, parent, "frame_merge", "lbl_merge_title", "nav_merge"),
      model_(model) {
    build_list_buttons(
        1, {"merge_controls", "btn_merge_add_files", "btn_merge_add_folder", "btn_merge_remove",
            "btn_merge_clear", [this] { model_.list().clear(); }});
    build_mode_options();
    build_list(3, "merge_listbox");
    build_target_row();

    run_ = make_run_button(host, this, "btn_run_merge");
    host.button_text(run_, "btn_run_merge");
    connect(run_, &QPushButton::clicked, this, [this] { model_.run(); });
    click_on_keys(run_, run_keys(), this);
    grid()->addWidget(padded(run_, 20, 20, 20, 20), 5, 0);

    auto* bar_row = new QWidget(this);
    auto* bar_line = new QHBoxLayout(bar_row);
    bar_line->setContentsMargins(0, 0, 0, 0);
    bar_line->setSpacing(10);
    progress_ = new FractionBar(host, bar_row, PROGRESS_FILL);
    progress_->setObjectName("merge_progress");
    host.accessible_name(progress_, "nav_merge");
    bar_line->addWidget(progress_, 1);
    auto* cancel = make_view_button(host, bar_row, "btn_cancel", BUTTON_FILL, BUTTON_HOVER);
    host.button_text(cancel, "btn_cancel");
    connect(cancel, &QPushButton::clicked, this, [this] { model_.cancel(); });
    bar_line->addWidget(cancel);
    // Hidden between runs; the box keeps its place in the grid for the next run.
    progress_row_ = padded(bar_row, 20, 10, 20, 10);
    grid()->addWidget(progress_row_, 6, 0);

    model_.on_changed([this] { show_state(); });
    show_state();
}

void MergeView::build_mode_options() {
    auto* options = new QWidget(this);
    options->setObjectName("merge_options");
    host_.accessible_name(options, "radio_merge_tabs");
    auto* line = new QHBoxLayout(options);
    line->setContentsMargins(20, 5, 20, 5);
    line->setSpacing(0);
    grid()->addWidget(options, 2, 0);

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
        host_.button_text(radio, choice.key);
        host_.keep_colored(
            [radio](bool dark) { radio->setStyleSheet(radio_style(radio->objectName(), dark)); });
        group->addButton(radio);
        const std::string value = choice.value;
        connect(radio, &QRadioButton::clicked, this, [this, value] { model_.set_mode(value); });
        modes_.emplace_back(radio, value);
        line->addWidget(radio);
        line->addSpacing(20);
    }
    line->addStretch(1);
}

void MergeView::build_target_row() {
    auto* row = new QWidget(this);
    row->setObjectName("merge_out_frame");
    host_.accessible_name(row, "label_target_file");
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(20, 5, 20, 5);
    line->setSpacing(0);
    grid()->addWidget(row, 4, 0);

    auto* label = new QLabel(row);
    label->setObjectName("lbl_merge_target");
    host_.label_text(label, "label_target_file");
    line->addWidget(label);
    line->addSpacing(10);

    target_entry_ = new QLineEdit(row);
    target_entry_->setObjectName("entry_merge_target");
    target_entry_->setFixedWidth(300);
    target_entry_->setMinimumHeight(28);
    host_.accessible_name(target_entry_, "label_target_file");
    connect(target_entry_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.set_target(utf8(text)); });
    line->addWidget(target_entry_);
    line->addSpacing(10);

    auto* browse = make_view_button(host_, row, "btn_merge_out_browse", BUTTON_FILL, BUTTON_HOVER);
    browse->setMinimumWidth(140);
    host_.button_text(browse, "btn_save_as");
    connect(browse, &QPushButton::clicked, this, [this] { model_.browse_target(); });
    line->addWidget(browse);
    line->addStretch(1);
}

void MergeView::show_state() {
    for (auto& [radio, value] : modes_) {
        if ((model_.mode() == value) != radio->isChecked()) {
            radio->setChecked(model_.mode() == value);
        }
    }
    const QString target = qtext(model_.target());
    if (target_entry_->text() != target) {
        target_entry_->setText(target);
    }
    run_->setEnabled(!model_.running());
    progress_row_->setVisible(model_.progress_visible());
    progress_->set(model_.progress());
}

}  // namespace gui
