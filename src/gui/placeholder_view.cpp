/*
 * Builds a frame with the view's title in the top grid row and ties the frame's accessible name to
 * the same translation key.
 */
#include "gui/placeholder_view.hpp"

#include <QGridLayout>
#include <QLabel>

#include "gui/dashboard.hpp"
#include "gui/view_parts.hpp"

namespace gui {

PlaceholderView::PlaceholderView(DashboardApp& app, const char* frame_name, const char* title_name,
                                 const char* title_key)
    : QFrame(&app) {
    setObjectName(frame_name);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setColumnStretch(0, 1);
    // Row 1 stays empty and takes the spare height, which keeps the title at the top.
    grid->setRowStretch(1, 1);
    auto* title = make_view_title(app, this, title_name, title_key);
    grid->addWidget(title, 0, 0);
    app.keep_translated(title_key, [this](const QString& text) { setAccessibleName(text); });
}

}  // namespace gui
