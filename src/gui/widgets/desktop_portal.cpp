#include "gui/widgets/desktop_portal.hpp"

#ifdef ORVANTA_GUI_DBUS
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#endif

namespace gui {

namespace {

// A slow or hung desktop service must not hold up the window.
constexpr int QUERY_TIMEOUT_MS = 800;

#ifdef ORVANTA_GUI_DBUS
const char* const PORTAL_SERVICE = "org.freedesktop.portal.Desktop";
const char* const PORTAL_PATH = "/org/freedesktop/portal/desktop";
const char* const PORTAL_SETTINGS = "org.freedesktop.portal.Settings";
const char* const APPEARANCE = "org.freedesktop.appearance";
const char* const COLOR_SCHEME = "color-scheme";

QDBusConnection bus_at(const QString& address) {
    if (address.isEmpty()) {
        return QDBusConnection::sessionBus();
    }
    return QDBusConnection::connectToBus(address, QStringLiteral("orvanta-portal ") + address);
}

unsigned scheme_of(QVariant value) {
    // The portal wraps the value once more in a variant.
    while (value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    return ok ? scheme : 0;
}
#endif

}  // namespace

std::optional<bool> dark_by_portal_scheme(unsigned scheme) {
    if (scheme == 1 || scheme == 2) {
        return scheme == 1;
    }
    return std::nullopt;
}

#ifdef ORVANTA_GUI_DBUS

std::optional<bool> portal_prefers_dark(const QString& bus_address) {
    auto bus = bus_at(bus_address);
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    QDBusInterface settings(PORTAL_SERVICE, PORTAL_PATH, PORTAL_SETTINGS, bus);
    if (!settings.isValid()) {
        return std::nullopt;
    }
    settings.setTimeout(QUERY_TIMEOUT_MS);
    QDBusReply<QVariant> reply = settings.call("Read", QString(APPEARANCE), QString(COLOR_SCHEME));
    if (!reply.isValid()) {
        return std::nullopt;
    }
    return dark_by_portal_scheme(scheme_of(reply.value()));
}

PortalWatcher::PortalWatcher(const QString& bus_address,
                             std::function<void(unsigned scheme)> changed)
    : changed_(std::move(changed)) {
    bus_at(bus_address)
        .connect(PORTAL_SERVICE, PORTAL_PATH, PORTAL_SETTINGS, "SettingChanged", this,
                 SLOT(setting_changed(QDBusMessage)));
}

void PortalWatcher::setting_changed(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() == 3 && arguments[0].toString() == APPEARANCE &&
        arguments[1].toString() == COLOR_SCHEME) {
        changed_(scheme_of(arguments[2]));
    }
}

#else

std::optional<bool> portal_prefers_dark(const QString&) {
    return std::nullopt;
}

PortalWatcher::PortalWatcher(const QString&, std::function<void(unsigned scheme)> changed)
    : changed_(std::move(changed)) {}

#endif

}  // namespace gui
