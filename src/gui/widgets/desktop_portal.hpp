// The desktop portal's appearance setting (org.freedesktop.appearance color-scheme): asking it,
// and a watcher of its SettingChanged signal. Without D-Bus support there is no portal: asking
// gives nothing and the watcher hears nothing. Main thread only.
#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QString>

#ifdef ORVANTA_GUI_DBUS
#include <QDBusMessage>
#endif

namespace gui {

// The portal's color-scheme values: 1 prefers dark, 2 prefers light, 0 (or anything else) no
// preference, which gives nothing.
std::optional<bool> dark_by_portal_scheme(unsigned scheme);

// Asks the portal on the bus at `bus_address` (empty: the session bus); nothing when there is no
// portal, it does not answer in time, or it has no preference.
std::optional<bool> portal_prefers_dark(const QString& bus_address);

class PortalWatcher : public QObject {
    Q_OBJECT

  public:
    // `changed` gets each new color-scheme value the portal announces.
    PortalWatcher(const QString& bus_address, std::function<void(unsigned scheme)> changed);

#ifdef ORVANTA_GUI_DBUS
  public slots:
    // SettingChanged(namespace, key, value), taken whole.
    void setting_changed(const QDBusMessage& message);
#endif

  private:
    std::function<void(unsigned)> changed_;
};

}  // namespace gui
