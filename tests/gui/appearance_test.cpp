// "System" appearance follows the desktop while the window is open: the window's news of a
// switch (the provider's change) and the desktop portal's SettingChanged signal on a bus of the
// test's own.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>

#include "gui/widgets/appearance.hpp"
#include "gui_fixture.hpp"

namespace gui_test {
namespace {

TEST_F(DashboardTest, DesktopSwitchWhileOpenRecoloursTheWindowUnderSystemOnly) {
    struct Case {
        const char* mode;
        bool dark_after;  // once the desktop switched to dark
    };
    for (const Case c : {Case{"System", true}, Case{"Light", false}, Case{"Dark", true}}) {
        SCOPED_TRACE(c.mode);
        scheme.dark = false;
        auto& app = open_window(std::string(R"({"design_id": "none", "appearance_mode": ")") +
                                c.mode + "\"}");
        const std::string saved_before = test_support::read_file(base / "config.json");
        auto* row1 = app.single_view().cells()[1][0];
        auto* list = find<QListWidget>("batch_listbox");

        scheme.switch_to(true);

        EXPECT_EQ(app.dark(), c.dark_after);
        EXPECT_EQ(
            QApplication::palette().color(QPalette::Window),
            (c.dark_after ? gui::dark_palette() : gui::light_palette()).color(QPalette::Window));
        EXPECT_EQ(row1->palette().color(QPalette::Window),
                  QColor(c.dark_after ? "#2B2B2B" : "#FFFFFF"));
        EXPECT_EQ(list->palette().color(QPalette::Base),
                  QColor(c.dark_after ? "#2b2b2b" : "#ffffff"));
        EXPECT_EQ(test_support::read_file(base / "config.json"), saved_before);
        window.reset();
    }
}

// A D-Bus daemon of the test's own, ended with the test.
class PrivateBus {
  public:
    PrivateBus() {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty()) {
            return;
        }
        process_.start(daemon, {"--session", "--nofork", "--print-address"});
        if (!process_.waitForReadyRead(5000)) {
            return;
        }
        address_ = QString::fromUtf8(process_.readLine()).trimmed();
    }
    ~PrivateBus() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    const QString& address() const { return address_; }

  private:
    QProcess process_;
    QString address_;
};

TEST(DesktopPortal, AppearanceChangeSignalIsHeardAndAnswersTheNextQuestion) {
    PrivateBus bus;
    if (bus.address().isEmpty()) {
        GTEST_SKIP() << "no dbus-daemon to run a bus of the test's own";
    }
    // The portal: owns its name and announces changes; it answers no question (a Read fails),
    // so the answers below come from its signals.
    QDBusConnection portal = QDBusConnection::connectToBus(bus.address(), "test-portal");
    ASSERT_TRUE(portal.isConnected());
    ASSERT_TRUE(portal.registerService("org.freedesktop.portal.Desktop"));
    const auto announce = [&](const QString& name_space, const QString& key, unsigned value) {
        QDBusMessage signal = QDBusMessage::createSignal(
            "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged");
        signal << name_space << key << QVariant::fromValue(QDBusVariant(value));
        ASSERT_TRUE(portal.send(signal));
    };

    // A light platform palette: without the portal's word the answer is "light".
    gui::SystemColorScheme scheme(gui::light_palette(), bus.address());
    int told = 0;
    scheme.on_change([&] { ++told; });

    struct Step {
        const char* name_space;
        const char* key;
        unsigned value;
        int told;
        bool dark;
    };
    const Step steps[] = {
        {"org.freedesktop.appearance", "color-scheme", 1, 1, true},
        {"org.freedesktop.appearance", "accent-color", 2, 1, true},   // another setting
        {"org.gnome.desktop.interface", "color-scheme", 2, 1, true},  // another namespace
        {"org.freedesktop.appearance", "color-scheme", 2, 2, false},
        {"org.freedesktop.appearance", "color-scheme", 1, 3, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.name_space) + " " + step.key);
        announce(step.name_space, step.key, step.value);
        QElapsedTimer clock;
        clock.start();
        while (told < step.told && clock.elapsed() < 5000) {
            QTest::qWait(10);
        }
        QTest::qWait(50);  // nothing more arrives
        EXPECT_EQ(told, step.told);
        EXPECT_EQ(scheme.prefers_dark(), step.dark);
    }
}

}  // namespace
}  // namespace gui_test
