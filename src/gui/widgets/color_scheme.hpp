// Whether the desktop prefers a dark appearance, for the "System" appearance mode. Qt 6.4 cannot
// tell, so the system provider asks the desktop portal's org.freedesktop.appearance color-scheme,
// then GNOME's color-scheme setting, then judges the palette the platform gave the application.
// Tests install a provider of their own. Main thread only.
#pragma once

#include <QPalette>

namespace gui {

class ColorSchemeProvider {
  public:
    virtual ~ColorSchemeProvider() = default;
    virtual bool prefers_dark() = 0;
};

class SystemColorScheme : public ColorSchemeProvider {
  public:
    // platform_palette: the application's palette before the dashboard set its own.
    explicit SystemColorScheme(const QPalette& platform_palette)
        : platform_palette_(platform_palette) {}
    bool prefers_dark() override;

  private:
    QPalette platform_palette_;
};

}  // namespace gui
