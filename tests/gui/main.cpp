// The GUI tests drive real widgets in one process: the Qt application is created once here, on
// the offscreen platform, so the tests need no display and open nothing on the user's desktop.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
