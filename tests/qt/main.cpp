// The window tests run on Qt's offscreen platform with one 1280 x 1024 screen
// at 96 dpi, unless the environment names a platform of its own.

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" WUBRIK_TEST_SCREEN_CONFIG);
    }
    ::testing::InitGoogleTest(&argc, argv);
    // A death test starts the program again rather than forking one with Qt in it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
