#include "gui/widgets/color_scheme.hpp"

#include <optional>

#include <QProcess>
#include <QString>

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
// 1 prefers dark, 2 prefers light, 0 no preference.
std::optional<bool> portal_preference() {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    QDBusInterface settings("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                            "org.freedesktop.portal.Settings", bus);
    if (!settings.isValid()) {
        return std::nullopt;
    }
    settings.setTimeout(QUERY_TIMEOUT_MS);
    QDBusReply<QVariant> reply = settings.call("Read", QStringLiteral("org.freedesktop.appearance"),
                                               QStringLiteral("color-scheme"));
    if (!reply.isValid()) {
        return std::nullopt;
    }
    QVariant value = reply.value();
    // The portal wraps the value once more in a variant.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok || scheme == 0) {
        return std::nullopt;
    }
    return scheme == 1;
}
#else
std::optional<bool> portal_preference() {
    return std::nullopt;
}
#endif

std::optional<bool> gnome_preference() {
#ifdef _WIN32
    return std::nullopt;
#else
    QProcess gsettings;
    gsettings.start("gsettings", {"get", "org.gnome.desktop.interface", "color-scheme"});
    if (!gsettings.waitForFinished(QUERY_TIMEOUT_MS) || gsettings.exitCode() != 0) {
        gsettings.kill();
        gsettings.waitForFinished(QUERY_TIMEOUT_MS);
        return std::nullopt;
    }
    const QString value = QString::fromUtf8(gsettings.readAllStandardOutput()).trimmed();
    if (value.contains("prefer-dark")) {
        return true;
    }
    if (value.contains("prefer-light")) {
        return false;
    }
    return std::nullopt;
#endif
}

}  // namespace

bool SystemColorScheme::prefers_dark() {
    if (auto portal = portal_preference()) {
        return *portal;
    }
    if (auto gnome = gnome_preference()) {
        return *gnome;
    }
    const auto window = platform_palette_.color(QPalette::Window);
    const auto text = platform_palette_.color(QPalette::WindowText);
    return window.lightness() < text.lightness();
}

}  // namespace gui
