// Whether the desktop prefers a dark appearance, for the "System" appearance mode, and news of a
// change while the window is open. Qt 6.4 cannot tell, so the system provider asks the desktop
// portal's org.freedesktop.appearance color-scheme (and listens to its SettingChanged signal),
// then GNOME's color-scheme setting, then judges the palette the platform gave the application.
// Tests install a provider of their own. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include <QPalette>
#include <QString>

namespace gui {

class ColorSchemeProvider {
  public:
    virtual ~ColorSchemeProvider() = default;
    virtual bool prefers_dark() = 0;

    // `listener` runs whenever the desktop tells of a new preference; one listener at a time (an
    // empty one stops the news).
    void on_change(std::function<void()> listener) { listener_ = std::move(listener); }

  protected:
    void tell_change() {
        if (listener_) {
            listener_();
        }
    }

  private:
    std::function<void()> listener_;
};

class PortalWatcher;

class SystemColorScheme : public ColorSchemeProvider {
  public:
    // platform_palette: the application's palette before the dashboard set its own.
    // bus_address: the D-Bus to ask and listen on; empty: the session bus.
    explicit SystemColorScheme(const QPalette& platform_palette,
                               const QString& bus_address = QString());
    ~SystemColorScheme() override;
    bool prefers_dark() override;

  private:
    void portal_changed(unsigned scheme);

    QPalette platform_palette_;
    QString bus_address_;
    // What the portal's last signal said: 1 dark, 2 light, 0 no preference; -1 none came yet.
    int signalled_scheme_ = -1;
    std::unique_ptr<PortalWatcher> watcher_;
};

}  // namespace gui
