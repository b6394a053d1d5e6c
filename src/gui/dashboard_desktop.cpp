/*
 * Supplies the window bridge with its two callbacks: one shows an error box on the window, the
 * other queues a job on the application's event loop.
 */
#include "gui/dashboard_desktop.hpp"

#include <cstdio>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include "gui/dialogs.hpp"
#include "gui/widgets/plain_text.hpp"

namespace gui {

namespace {

// The QPointer turns null when the window is deleted, and the message then goes to stderr. The
// dialogs are held by reference and must outlive the returned function.
app::WindowDesktop::ShowBox box_on(QWidget& window, Dialogs& dialogs) {
    return [target = QPointer<QWidget>(&window), &dialogs](const std::string& message,
                                                           const std::string& title) {
        if (target) {
            dialogs.error(target, qtext(title), qtext(message));
        } else {
            std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
        }
    };
}

void post_to_event_loop(std::function<void()> job) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(job), Qt::QueuedConnection);
}

}  // namespace

DashboardDesktop::DashboardDesktop(QWidget& window, Dialogs& dialogs, platform::Desktop& files)
    : app::WindowDesktop(box_on(window, dialogs), post_to_event_loop, files) {}

}  // namespace gui
