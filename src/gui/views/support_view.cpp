#include "gui/views/support_view.hpp"

#include <exception>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <fmt/format.h>

#include "config/log.hpp"
#include "dashboard/help_model.hpp"
#include "gui/widgets/help_image.hpp"
#include "gui/widgets/view_host.hpp"
#include "gui/widgets/view_parts.hpp"

namespace gui {

namespace {

QLabel* make_text(QWidget* parent, const char* name, int pixel_size, bool bold, bool segoe) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    QFont font = label->font();
    if (segoe) {
        font.setFamilies({"Segoe UI", font.family()});
    }
    font.setPixelSize(pixel_size);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// `widget` stacked below the others, aligned left, with the given padding.
void stack_left(QVBoxLayout* stack, QWidget* widget, int horizontal, int top, int bottom) {
    stack->addWidget(padded(widget, horizontal, top, horizontal, bottom), 0, Qt::AlignLeft);
}

}  // namespace

SupportView::SupportView(dashboard::HelpModel& model, ViewHost& host, QWidget* parent)
    : QScrollArea(parent), model_(model), host_(host) {
    setObjectName("frame_support");
    host.accessible_name(this, "nav_help");
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto* content = new QWidget;
    content->setObjectName("support_content");
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QWidget* title = make_view_title(host, content, "lbl_support_title", "nav_help");
    title->layout()->setContentsMargins(20, 20, 20, 20);
    column->addWidget(title, 0, Qt::AlignLeft);

    auto* container = new QWidget(content);
    container->setObjectName("support_container");
    host.accessible_name(container, "nav_help");
    auto* stack = new QVBoxLayout(container);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    column->addWidget(padded(container, 20, 10, 20, 10));
    column->addStretch(1);

    build_texts(stack);
    build_illustration(stack);
    build_mail_button(stack);

    setWidget(content);
    // setWidget turned the background on; the window's colour shows through instead.
    content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

void SupportView::build_texts(QVBoxLayout* stack) {
    QWidget* parent = stack->parentWidget();
    auto* faq = make_text(parent, "lbl_faq", 14, false, true);
    host_.label_text(faq, "faq_content");
    stack_left(stack, faq, 20, 20, 20);

    auto* heading = make_text(parent, "lbl_custom_design_help_title", 18, true, false);
    host_.label_text(heading, "label_custom_design_help");
    stack_left(stack, heading, 20, 10, 5);

    auto* guide = make_text(parent, "lbl_custom_design_content", 13, false, true);
    host_.label_text(guide, "custom_design_content");
    stack_left(stack, guide, 20, 0, 10);
}

void SupportView::build_illustration(QVBoxLayout* stack) {
    const auto files = model_.illustration_files();
    if (!files) {
        return;
    }
    std::optional<ThemedImage> image;
    try {
        image = load_help_image(files->light, files->dark, devicePixelRatioF());
    } catch (const std::exception& failure) {
        config::log_error(
            fmt::format("Fehler beim Laden der Design-Hilfegrafik: {}", failure.what()));
        return;
    }
    if (!image) {
        return;
    }
    illustration_ = new QLabel(stack->parentWidget());
    illustration_->setObjectName("lbl_custom_design_image");
    host_.accessible_name(illustration_, "label_custom_design_help");
    illustration_->setFixedSize(image->size);
    host_.keep_colored([label = illustration_, light = image->light, dark = image->dark](
                           bool is_dark) { label->setPixmap(is_dark ? dark : light); });
    stack_left(stack, illustration_, 20, 10, 10);
}

void SupportView::build_mail_button(QVBoxLayout* stack) {
    auto* mail = make_run_button(host_, stack->parentWidget(), "btn_mail");
    mail->setMinimumWidth(140);
    host_.button_text(mail, "btn_send_support_mail");
    connect(mail, &QPushButton::clicked, this, [this] { model_.open_support(); });
    stack_left(stack, mail, 20, 20, 20);
}

}  // namespace gui
