#include "gui/widgets/view_host.hpp"

#include <QAbstractButton>
#include <QLabel>

#include "gui/widgets/plain_text.hpp"

namespace gui {

void ViewHost::keep_translated(std::string key, std::function<void(const QString&)> apply) {
    apply(tr(key));
    translated_.emplace_back(std::move(key), std::move(apply));
}

void ViewHost::label_text(QLabel* label, std::string key) {
    label->setTextFormat(Qt::PlainText);
    keep_translated(std::move(key), [label](const QString& text) {
        label->setText(text);
        label->setAccessibleName(text);
    });
}

void ViewHost::button_text(QAbstractButton* button, std::string key) {
    keep_translated(std::move(key), [button](const QString& text) {
        button->setText(without_shortcut_marks(text));
        button->setAccessibleName(text);
    });
}

void ViewHost::accessible_name(QWidget* widget, std::string key) {
    keep_translated(std::move(key),
                    [widget](const QString& text) { widget->setAccessibleName(text); });
}

void ViewHost::name_and_tip(QWidget* widget, std::string key) {
    keep_translated(std::move(key), [widget](const QString& text) {
        widget->setAccessibleName(text);
        widget->setToolTip(text);
    });
}

void ViewHost::keep_colored(std::function<void(bool dark)> apply) {
    apply(dark_);
    colored_.push_back(std::move(apply));
}

void ViewHost::retranslate() {
    for (auto& [key, apply] : translated_) {
        apply(tr(key));
    }
}

void ViewHost::recolor(bool dark) {
    dark_ = dark;
    for (auto& apply : colored_) {
        apply(dark);
    }
}

}  // namespace gui
