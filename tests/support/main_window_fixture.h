#pragma once

#include <gtest/gtest.h>

#include <QPointer>
#include <QSize>
#include <QString>
#include <QTest>
#include <QUrl>
#include <optional>
#include <vector>

#include "recording_runner.h"
#include "ui/window/kro_optimizer.h"
#include "ui_testing.h"

// The main window as the window tests use it: built over a runner of the
// test's choosing, links recorded instead of opened, and everything it left
// behind (boxes, deferred deletes, the window itself unless it closed
// itself) gone before the next test.
namespace kro::test {

struct WindowOptions {
    QSize screen{1920, 1080};
    std::optional<QRect> available;
    ui::Motion motion = ui::Motion::full;
    ui::WindowSetup setup;
    // Shown and exposed (or, with `activate`, active) before the test goes on.
    bool show = true;
    bool activate = false;
};

template <typename Runner = RecordingRunner>
class MainWindowFixture : public ::testing::Test {
  protected:
    // Builds the window over `runner` (by default the fixture's own). A
    // window already open is closed first.
    ui::KROOptimizer* open_window(WindowOptions options = {}) {
        return open_window_over(runner, std::move(options));
    }
    ui::KROOptimizer* open_window_over(CommandRunner& over, WindowOptions options = {}) {
        close_window();
        w = new ui::KROOptimizer(over, options.screen, options.available, options.motion,
                                 std::move(options.setup));
        w->set_link_opener([this](const QUrl& url) { opened_links.push_back(url.toString()); });
        if (options.show) {
            w->show();
            if (options.activate) {
                w->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(w.data()));
            } else {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(w.data()));
            }
        }
        return w.data();
    }

    // Closes the boxes and deletes the window, as a test's end does.
    void close_window() {
        close_all_boxes();
        delete w.data();
        flush_deletes();
    }

    void TearDown() override { close_window(); }

    // The window's boxes, as the window keeps them.
    ui::BoxService& boxes() { return w->boxes(); }

    // `box` while it is on screen, else null: a box closed but not yet
    // deleted counts as gone, as it does for the user.
    template <typename Box>
    static Box* shown(Box* box) {
        return box != nullptr && box->isVisible() ? box : nullptr;
    }

    Runner runner;
    // Null once the window has gone (it deletes itself on closing).
    QPointer<ui::KROOptimizer> w;
    std::vector<QString> opened_links;
};

}  // namespace kro::test
