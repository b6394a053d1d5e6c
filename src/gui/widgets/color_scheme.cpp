#include "gui/widgets/color_scheme.hpp"

#include "gui/widgets/desktop_portal.hpp"

#include <optional>

#include <QProcess>
#include <QString>

namespace gui {

namespace {

// A slow or hung desktop service must not hold up the window.
constexpr int QUERY_TIMEOUT_MS = 800;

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

SystemColorScheme::SystemColorScheme(const QPalette& platform_palette, const QString& bus_address)
    : platform_palette_(platform_palette),
      bus_address_(bus_address),
      watcher_(std::make_unique<PortalWatcher>(
          bus_address, [this](unsigned scheme) { portal_changed(scheme); })) {}

SystemColorScheme::~SystemColorScheme() = default;

void SystemColorScheme::portal_changed(unsigned scheme) {
    signalled_scheme_ = static_cast<int>(scheme);
    tell_change();
}

bool SystemColorScheme::prefers_dark() {
    // The portal's own news is the freshest answer; "no preference" asks the others.
    if (signalled_scheme_ >= 0) {
        if (auto signalled = dark_by_portal_scheme(static_cast<unsigned>(signalled_scheme_))) {
            return *signalled;
        }
    } else if (auto portal = portal_prefers_dark(bus_address_)) {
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
