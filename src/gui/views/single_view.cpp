#include "gui/views/single_view.hpp"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "dashboard/single_model.hpp"
#include "gui/widgets/appearance.hpp"
#include "gui/widgets/commit_line_edit.hpp"
#include "gui/widgets/option_menu.hpp"
#include "gui/widgets/panel.hpp"
#include "gui/widgets/plain_text.hpp"
#include "gui/widgets/view_host.hpp"
#include "gui/widgets/view_parts.hpp"

namespace gui {

namespace {

constexpr int CONTROL_HEIGHT = 28;

// The preview takes the focus to scroll with the keys; a ring around it shows when it has it.
// Painted, not styled: a style sheet here would reach the cells and undo their colours.
class FocusRingScrollArea : public QScrollArea {
  public:
    explicit FocusRingScrollArea(QWidget* parent) : QScrollArea(parent) {
        setViewportMargins(RING, RING, RING, RING);
    }
    void set_ring_color(const QColor& color) {
        ring_ = color;
        update();
    }

  protected:
    bool event(QEvent* event) override {
        const bool handled = QScrollArea::event(event);
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            update();
        } else if (event->type() == QEvent::Paint && hasFocus()) {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(ring_, RING));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
        }
        return handled;
    }

  private:
    static constexpr int RING = 2;
    QColor ring_;
};

void show_text_in_entry(CommitLineEdit* entry, const std::string& value) {
    const QString text = qtext(value);
    if (entry->text() != text) {
        entry->setText(text);
    }
}

}  // namespace

SingleView::SingleView(dashboard::SingleModel& model, ViewHost& host, QWidget* parent)
    : QFrame(parent), model_(model), host_(host) {
    setObjectName("frame_single");
    host.accessible_name(this, "nav_single");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(2, 1);

    grid->addWidget(make_view_title(host, this, "lbl_single_title", "nav_single"), 0, 0);

    auto* controls = new QWidget(this);
    controls->setObjectName("controls_frame");
    host.accessible_name(controls, "nav_single");
    auto* controls_layout = new QVBoxLayout(controls);
    controls_layout->setContentsMargins(20, 10, 20, 10);
    controls_layout->setSpacing(0);
    grid->addWidget(controls, 1, 0);
    build_path_row(controls);
    build_style_row(controls);
    build_preview_container();
    build_convert_button();

    model_.on_preview_built([this] { rebuild_cells(); });
    model_.on_changed([this] {
        show_state();
        paint_cells();
    });
    show_state();
    rebuild_cells();
}

void SingleView::build_path_row(QWidget* controls) {
    auto* path_frame = new QWidget(controls);
    path_frame->setObjectName("path_frame");
    host_.accessible_name(path_frame, "placeholder_csv");
    auto* row = new QHBoxLayout(path_frame);
    row->setContentsMargins(0, 0, 0, 10);
    row->setSpacing(0);
    controls->layout()->addWidget(path_frame);

    file_entry_ = new CommitLineEdit(path_frame);
    file_entry_->setObjectName("file_entry");
    file_entry_->setFixedWidth(300);
    file_entry_->setMinimumHeight(CONTROL_HEIGHT);
    host_.keep_translated("placeholder_csv", [this](const QString& text) {
        file_entry_->setPlaceholderText(text);
        file_entry_->setAccessibleName(text);
    });
    connect(file_entry_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.set_file_path(utf8(text)); });
    file_entry_->on_commit([this] { model_.commit_file_path(); });
    row->addWidget(file_entry_);
    row->addSpacing(10);

    auto* clear = make_view_button(host_, path_frame, "btn_clear", same_in_both("#991b1b"),
                                   same_in_both("#7f1d1d"));
    clear->setFixedWidth(30);
    clear->setText("X");
    host_.name_and_tip(clear, "btn_clear_file");
    connect(clear, &QPushButton::clicked, this, [this] { model_.clear_file(); });
    row->addWidget(clear);
    row->addSpacing(10);

    auto* browse = make_view_button(host_, path_frame, "btn_browse", BUTTON_FILL, BUTTON_HOVER);
    browse->setMinimumWidth(100);
    host_.button_text(browse, "btn_browse");
    connect(browse, &QPushButton::clicked, this, [this] { model_.browse_file(); });
    click_on_keys(browse, {QKeySequence(Qt::CTRL | Qt::Key_O)}, this);
    row->addWidget(browse);
    row->addSpacing(20);
    row->addStretch(1);
}

void SingleView::build_style_row(QWidget* controls) {
    auto* style_frame = new QWidget(controls);
    style_frame->setObjectName("style_frame");
    host_.accessible_name(style_frame, "label_design");
    auto* row = new QHBoxLayout(style_frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    controls->layout()->addWidget(style_frame);

    auto* label = new QLabel(style_frame);
    label->setObjectName("lbl_style");
    host_.label_text(label, "label_design");
    row->addWidget(label);
    row->addSpacing(10);

    combo_design_ = new OptionMenu(style_frame);
    combo_design_->setObjectName("combo_design");
    combo_design_->setMinimumHeight(CONTROL_HEIGHT);
    combo_design_->setMinimumWidth(140);
    host_.accessible_name(combo_design_, "label_design");
    connect(combo_design_, &QComboBox::textActivated, this,
            [this](const QString& text) { model_.choose_design(utf8(text)); });
    row->addWidget(combo_design_);

    entry_custom_design_ = new CommitLineEdit(style_frame);
    entry_custom_design_->setObjectName("entry_custom_design");
    entry_custom_design_->setFixedWidth(150);
    entry_custom_design_->setMinimumHeight(CONTROL_HEIGHT);
    entry_custom_design_->setPlaceholderText("z.B. TableStyleMedium 2");
    entry_custom_design_->setAccessibleName("z.B. TableStyleMedium 2");
    entry_custom_design_->hide();
    connect(entry_custom_design_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.set_custom_design_text(utf8(text)); });
    entry_custom_design_->on_commit([this] { model_.commit_custom_design(); });
    row->addSpacing(10);
    row->addWidget(entry_custom_design_);
    row->addStretch(1);
}

void SingleView::build_preview_container() {
    auto* container = new gui::Panel(this);  // QFrame::Panel would hide it
    container->setObjectName("preview_container");
    host_.accessible_name(container, "label_preview");
    host_.keep_colored(
        [container](bool dark) { container->set_fill(*shown_color(PANEL_FILL, dark)); });
    auto* grid = new QGridLayout(container);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(2, 1);
    static_cast<QGridLayout*>(layout())->addWidget(padded(container, 20, 10, 20, 10), 2, 0);

    auto* title = new QLabel(container);
    title->setObjectName("lbl_prev");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    title->setContentsMargins(0, 10, 0, 10);
    host_.label_text(title, "label_preview");
    grid->addWidget(title, 0, 0);

    // What the read found, or why the sample stands; the file's own words as plain text.
    info_ = new QLabel(container);
    info_->setObjectName("lbl_preview_info");
    info_->setTextFormat(Qt::PlainText);
    info_->setAlignment(Qt::AlignCenter);
    info_->setWordWrap(true);
    info_->setContentsMargins(20, 0, 20, 10);
    grid->addWidget(info_, 1, 0);

    // Six columns of 30 characters are wider than the window may be: the cells scroll instead of
    // widening the window.
    auto* scroller = new FocusRingScrollArea(container);
    scroller->setObjectName("preview_scroller");
    host_.keep_colored(
        [scroller](bool dark) { scroller->set_ring_color(*shown_color(FOCUS_COLOR, dark)); });
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setAutoFillBackground(false);
    scroller->viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget;
    auto* holder_layout = new QVBoxLayout(holder);
    holder_layout->setContentsMargins(20, 0, 20, 20);
    preview_grid_ = new QWidget(holder);
    preview_grid_->setObjectName("preview_grid");
    host_.accessible_name(preview_grid_, "label_preview");
    auto* cells = new QGridLayout(preview_grid_);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(0);
    holder_layout->addWidget(preview_grid_, 0, Qt::AlignHCenter | Qt::AlignTop);
    holder_layout->addStretch(1);
    scroller->setWidget(holder);
    holder->setAutoFillBackground(false);  // setWidget turned it on; the panel shows through
    grid->addWidget(scroller, 2, 0);
}

void SingleView::build_convert_button() {
    auto* convert = make_run_button(host_, this, "btn_convert");
    convert_ = convert;
    host_.button_text(convert, "btn_convert");
    connect(convert, &QPushButton::clicked, this, [this] { model_.convert(); });
    click_on_keys(convert, run_keys(), this);
    static_cast<QGridLayout*>(layout())->addWidget(padded(convert, 20, 20, 20, 20), 3, 0);
}

void SingleView::show_state() {
    show_text_in_entry(file_entry_, model_.file_path());
    const QString info = qtext(model_.preview_info());
    if (info_->text() != info) {
        info_->setText(info);
        info_->setAccessibleName(info);
    }
    // A conversion runs in the background: the view says it works and takes no second one.
    convert_->setEnabled(!model_.converting());
    if (model_.converting()) {
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
    QStringList names;
    for (const auto& name : model_.design_names()) {
        names << qtext(name);
    }
    QStringList listed;
    for (int i = 0; i < combo_design_->count(); ++i) {
        listed << combo_design_->itemText(i);
    }
    if (listed != names) {
        combo_design_->set_entries(names);
    }
    combo_design_->show_value(qtext(model_.design_shown()));
    show_text_in_entry(entry_custom_design_, model_.custom_design_text());
    entry_custom_design_->setVisible(model_.custom_entry_visible());
}

void SingleView::rebuild_cells() {
    for (auto& row : cells_) {
        for (QLabel* cell : row) {
            delete cell;
        }
    }
    cells_.clear();
    show_text_in_entry(file_entry_, model_.file_path());
    auto* grid = static_cast<QGridLayout*>(preview_grid_->layout());
    const auto& texts = model_.preview_cells();
    const auto& values = model_.preview_values();
    for (std::size_t r = 0; r < texts.size(); ++r) {
        std::vector<QLabel*> row;
        for (std::size_t c = 0; c < texts[r].size(); ++c) {
            const QString text = qtext(texts[r][c]);
            auto* cell = new QLabel(preview_grid_);
            cell->setObjectName(QStringLiteral("preview_cell_%1_%2").arg(r).arg(c));
            cell->setTextFormat(Qt::PlainText);
            cell->setText(text);
            cell->setAccessibleName(text);
            cell->setContentsMargins(20, 5, 20, 5);
            const bool value = r < values.size() && c < values[r].size() && values[r][c];
            cell->setAlignment((value ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            grid->addWidget(cell, static_cast<int>(r), static_cast<int>(c));
            row.push_back(cell);
        }
        cells_.push_back(std::move(row));
    }
    paint_cells();
}

void SingleView::paint_cells() {
    const auto paint = model_.preview_paint();
    const QFont base = QApplication::font();
    for (std::size_t r = 0; r < cells_.size() && r < paint.size(); ++r) {
        const dashboard::RowPaint& row = paint[r];
        QFont font = base;
        font.setBold(row.bold);
        font.setUnderline(row.underline);
        for (QLabel* cell : cells_[r]) {
            QPalette palette = cell->palette();
            if (row.background) {
                palette.setColor(QPalette::Window, QColor(QRgb(*row.background)));
            }
            palette.setColor(QPalette::WindowText, QColor(QRgb(row.text)));
            cell->setPalette(palette);
            cell->setAutoFillBackground(row.background.has_value());
            cell->setFont(font);
        }
    }
}

}  // namespace gui
