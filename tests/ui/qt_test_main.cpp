// The main of every GUI test executable. gtest_discover_tests runs the binary
// at build time without the test environment, so the platform choice has to
// happen here, before the QApplication exists.
// Clocks run on manual time: tests drive animations and delays by moving them.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/style/fonts.h"
#include "ui/toolkit/frame_clock.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    kro::ui::install_font_substitutes();
    // Every window's clock moves only when a test moves it.
    kro::ui::FrameClock::set_manual_by_default(true);
    return RUN_ALL_TESTS();
}
