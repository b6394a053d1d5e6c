/*
 * Builds a scrolling help page: translated texts, an illustration that follows the appearance, and
 * a button that opens a support mail. The constructor lays out a content widget and passes one
 * vertical stack to the three build steps, whose order is the order on screen. The illustration is
 * optional: if it cannot be loaded, the page is built without it.
 */
#include "gui/support_view.hpp"

#include <exception>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <fmt/format.h>

#include "config/log.hpp"
#include "config/paths.hpp"
#include "gui/dashboard.hpp"
#include "gui/help_image.hpp"
#include "gui/support_link.hpp"
#include "gui/view_parts.hpp"
#include "platform/desktop.hpp"

namespace gui {

namespace {

// Returns a label with its font but no text; the caller registers a translation key that supplies
// it. The text can be selected with the mouse, so users can copy from it.
QLabel* make_text(QWidget* parent, const char* name, int pixel_size, bool bold, bool segoe) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    QFont font = label->font();
    if (segoe) {
        // The label's own family stays second in the list, for systems without the first.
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
    // The padding comes from a wrapper around the widget, and `horizontal` applies to its left and
    // right alike. The left alignment keeps the wrapper at its own width instead of stretching it
    // across the page.
    stack->addWidget(padded(widget, horizontal, top, horizontal, bottom), 0, Qt::AlignLeft);
}

}  // namespace

SupportView::SupportView(DashboardApp& app) : QScrollArea(&app), app_(app) {
    setObjectName("frame_support");
    app.keep_translated("nav_help", [this](const QString& text) { setAccessibleName(text); });
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // Created without a parent; setWidget makes the scroll area its owner once the page is built.
    auto* content = new QWidget;
    content->setObjectName("support_content");
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QWidget* title = make_view_title(app, content, "lbl_support_title", "nav_help");
    title->layout()->setContentsMargins(20, 20, 20, 20);
    column->addWidget(title, 0, Qt::AlignLeft);

    auto* container = new QWidget(content);
    container->setObjectName("support_container");
    app.keep_translated("nav_help",
                        [container](const QString& text) { container->setAccessibleName(text); });
    auto* stack = new QVBoxLayout(container);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    column->addWidget(padded(container, 20, 10, 20, 10));
    // Takes the height left below the container, so a tall window does not spread the texts apart.
    column->addStretch(1);

    build_texts(stack);
    build_illustration(stack);
    build_mail_button(stack);

    setWidget(content);
    // setWidget turned the background on; the window's colour shows through instead.
    content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

// The labels need the container as parent, and the stack knows it because it was installed on that
// widget. A layout not yet set on a widget would give null here; the two other build steps rely on
// this as well.
void SupportView::build_texts(QVBoxLayout* stack) {
    QWidget* parent = stack->parentWidget();
    auto* faq = make_text(parent, "lbl_faq", 14, false, true);
    app_.keep_label_translated(faq, "faq_content");
    stack_left(stack, faq, 20, 20, 20);

    auto* heading = make_text(parent, "lbl_custom_design_help_title", 18, true, false);
    app_.keep_label_translated(heading, "label_custom_design_help");
    stack_left(stack, heading, 20, 10, 5);

    auto* guide = make_text(parent, "lbl_custom_design_content", 13, false, true);
    app_.keep_label_translated(guide, "custom_design_content");
    stack_left(stack, guide, 20, 0, 10);
}

// Ends early on an exception, which is logged, or on an empty result, which is not. In both cases
// illustration_ stays null, so other code must test it before use.
void SupportView::build_illustration(QVBoxLayout* stack) {
    std::optional<ThemedImage> image;
    try {
        // Both variants are loaded at once, for the pixel ratio at the time of building, so a
        // change of appearance needs no file access.
        image =
            load_help_image(config::get_resource_path("XL_light_table.png"),
                            config::get_resource_path("XL_dark_table.png"), devicePixelRatioF());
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
    app_.keep_translated("label_custom_design_help",
                         [this](const QString& text) { illustration_->setAccessibleName(text); });
    // One size serves both variants, so switching between them does not move the parts below.
    illustration_->setFixedSize(image->size);
    // `image` ends with this function while the callback lives on, so the label pointer and both
    // pictures are captured by value.
    app_.keep_colored([label = illustration_, light = image->light, dark = image->dark](
                          bool is_dark) { label->setPixmap(is_dark ? dark : light); });
    stack_left(stack, illustration_, 20, 10, 10);
}

void SupportView::build_mail_button(QVBoxLayout* stack) {
    auto* mail = make_run_button(app_, stack->parentWidget(), "btn_mail");
    mail->setMinimumWidth(140);
    app_.keep_button_translated(mail, "btn_send_support_mail");
    connect(mail, &QPushButton::clicked, this, [this] { _open_support(); });
    stack_left(stack, mail, 20, 20, 20);
}

// The link is built anew at each press, and the result of opening it is dropped on purpose.
void SupportView::_open_support() {
    // Whether a mail program opened is not known here; the user sees it or not.
    (void)platform::desktop().open_url(support_mail_link());
}

}  // namespace gui
