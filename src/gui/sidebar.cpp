// The window's sidebar: logo and the five navigation buttons.
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/paths.hpp"
#include "gui/dashboard.hpp"
#include "gui/widgets/appearance.hpp"
#include "gui/widgets/plain_text.hpp"
#include "gui/widgets/view_parts.hpp"

namespace gui {

namespace {

const ColorPair SIDEBAR_FILL{"gray86", "#1F1F1F"};
const ColorPair NAV_TEXT{"gray10", "gray90"};
const ColorPair NAV_HOVER{"gray70", "gray30"};
const ColorPair NAV_SELECTED_FILL = same_in_both("#0078D4");

using dashboard::NAVIGATION;

QLabel* make_logo(QWidget* parent) {
    auto* logo = new QLabel(parent);
    logo->setObjectName("logo_label");
    logo->setAccessibleName("Orvanta");
    logo->setAlignment(Qt::AlignCenter);
    const std::string path = config::get_resource_path("icon_pro.png");
    QPixmap image;
    if (!config::nothing_exists_at(config::path_from_utf8(path))) {
        image.load(qtext(path));
    }
    if (!image.isNull()) {
        const qreal ratio = logo->devicePixelRatioF();
        QPixmap shown =
            image.scaled(QSize(120, 120) * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        shown.setDevicePixelRatio(ratio);
        logo->setPixmap(shown);
        logo->setFixedSize(120, 120);
        return logo;
    }
    // No image, or one that cannot be read: the name in large letters instead.
    QFont font = logo->font();
    font.setFamilies({"Segoe UI Variable Display", font.family()});
    font.setPixelSize(26);
    font.setBold(true);
    logo->setFont(font);
    logo->setTextFormat(Qt::PlainText);
    logo->setText("Orvanta");
    return logo;
}

}  // namespace

void DashboardApp::build_sidebar() {
    sidebar_frame_ = new QFrame(this);
    sidebar_frame_->setObjectName("sidebar_frame");
    sidebar_frame_->setAccessibleName("Navigation");
    sidebar_frame_->setFixedWidth(200);
    static_cast<QGridLayout*>(layout())->addWidget(sidebar_frame_, 0, 0);
    host_->keep_colored([this](bool dark) {
        sidebar_frame_->setStyleSheet(
            QStringLiteral("QFrame#sidebar_frame { background-color: %1; }")
                .arg(css_color(SIDEBAR_FILL, dark)));
    });

    auto* grid = new QGridLayout(sidebar_frame_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setRowStretch(5, 1);

    auto* logo = make_logo(sidebar_frame_);
    logo->setContentsMargins(0, 0, 0, 0);
    auto* logo_box = new QWidget(sidebar_frame_);
    auto* logo_layout = new QHBoxLayout(logo_box);
    logo_layout->setContentsMargins(20, 20, 20, 10);
    logo_layout->addWidget(logo, 0, Qt::AlignCenter);
    grid->addWidget(logo_box, 0, 0);

    int row = 1;
    for (const auto& entry : NAVIGATION) {
        auto* button = new QPushButton(sidebar_frame_);
        button->setObjectName(entry.widget_name);
        button->setFixedHeight(40);
        button->setCursor(Qt::PointingHandCursor);
        host_->button_text(button, entry.text_key);
        const dashboard::View view = entry.view;
        connect(button, &QPushButton::clicked, this,
                [this, view] { model_->window.select_view(view); });
        // Ctrl+1 to Ctrl+5 in the sidebar's order.
        click_on_keys(button, {QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + row - 1))}, this);
        nav_buttons_.emplace_back(button, view);
        if (row < 5) {
            grid->addWidget(button, row++, 0);
            continue;
        }
        // The last row takes the spare height, its button centred in it; a fixed-height button
        // alone would not let its row grow.
        auto* spare = new QWidget(sidebar_frame_);
        auto* spare_layout = new QVBoxLayout(spare);
        spare_layout->setContentsMargins(0, 0, 0, 0);
        spare_layout->addStretch(1);
        spare_layout->addWidget(button);
        spare_layout->addStretch(1);
        grid->addWidget(spare, row++, 0);
    }
    host_->keep_colored([this](bool) { style_nav_buttons(); });
}

void DashboardApp::style_nav_buttons() {
    const bool dark = host_->dark();
    for (auto& [button, view] : nav_buttons_) {
        const bool chosen = view == model_->window.current_view();
        const QColor sidebar = *shown_color(SIDEBAR_FILL, dark);
        // The chosen button's text follows its fill, under the mouse too; the others keep the
        // sidebar's text colour, which reads on the hover colour as well.
        const QString text =
            chosen ? css_text_on(NAV_SELECTED_FILL, dark, sidebar) : css_color(NAV_TEXT, dark);
        const QString hover_text = chosen ? css_text_on(NAV_HOVER, dark, sidebar) : text;
        // The focus shows as a bar in the text's colour along the button's left edge.
        button->setStyleSheet(
            QStringLiteral("QPushButton#%1 { background-color: %2; color: %3; border: none; "
                           "border-left: 4px solid transparent; border-radius: 0px; "
                           "text-align: left; padding-left: 6px; }"
                           "QPushButton#%1:hover { background-color: %4; color: %5; }"
                           "QPushButton#%1:focus { border-left-color: %6; }"
                           "QPushButton#%1:focus:hover { border-left-color: %5; }")
                .arg(button->objectName(),
                     chosen ? css_color(NAV_SELECTED_FILL, dark) : QStringLiteral("transparent"),
                     text, css_color(NAV_HOVER, dark), hover_text)
                .arg(text));
    }
}

}  // namespace gui
