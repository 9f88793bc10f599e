#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <memory>

#include "content_area.h"
#include "kro_optimizer.h"
#include "links.h"
#include "palette.h"
#include "particle_field.h"
#include "recording_runner.h"
#include "sweep.h"
#include "tick_loop.h"
#include "title_bar.h"
#include "title_canvas.h"
#include "title_instance.h"

namespace kro::ui {
namespace {

class MainWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        armed_before = TickLoop::armed_count();
        window = std::make_unique<KROOptimizer>(runner, QSize(800, 600));
        window->open_link = [this](const QUrl& url) { opened.push_back(url.toString()); };
    }

    void TearDown() override {
        window.reset();
        EXPECT_EQ(TickLoop::armed_count(), armed_before) << "a loop outlived its window";
    }

    void send_mouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button,
                    Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }
    void press(QWidget* target, QPoint local) {
        send_mouse(target, QEvent::MouseButtonPress, local, Qt::LeftButton, Qt::LeftButton);
    }
    void drag_to(QWidget* target, QPoint local) {
        send_mouse(target, QEvent::MouseMove, local, Qt::NoButton, Qt::LeftButton);
    }
    void wheel(QWidget* target, int delta) {
        const QPointF at(10, 10);
        QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
    }

    test::RecordingRunner runner;
    std::unique_ptr<KROOptimizer> window;
    std::vector<QString> opened;
    int armed_before = 0;
};

TEST_F(MainWindow, IsBuiltBorderlessSizedAndCentredFromTheScreen) {
    EXPECT_EQ(window->geometry(), QRect(180, 105, 440, 390));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("KRO OPTIMIZER"));
    EXPECT_EQ(window->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(window->_running);
    EXPECT_EQ(window->_drag_x, 0);
    EXPECT_EQ(window->_drag_y, 0);
    EXPECT_EQ(window->_lang, QStringLiteral("TR"));
    EXPECT_EQ(window->_lang_btn->text(), QStringLiteral("TR"));
    EXPECT_EQ(window->change_set.pending_count(), 0u);
    EXPECT_EQ(window->change_set.applied_count(), 0u);
    EXPECT_EQ(window->title_canvas->size(), QSize(300, 56));

    KROOptimizer other(runner, QSize(810, 610));
    EXPECT_EQ(other.geometry(), QRect(182, 107, 445, 396));
}

TEST_F(MainWindow, TheFirstTitleFrameIsDrawnAtOnePhaseStep) {
    TitleCanvas* title = window->title_canvas;
    EXPECT_DOUBLE_EQ(title->title_pulse, TITLE_PHASE_STEP);
    const double s = sweep_fraction(TITLE_PHASE_STEP);
    EXPECT_DOUBLE_EQ(title->frame().h, 62 + s * 156);
    const int g = static_cast<int>(title->frame().h);
    ASSERT_EQ(title->glow().size(), 4u);
    EXPECT_EQ(title->glow()[3], (GlowPiece{g - 3, g + 3, 26, 27, ACCENT}));
    EXPECT_TRUE(title->loop()->is_armed());
    EXPECT_EQ(title->loop()->last_delay(), TITLE_INTERVAL_MS);

    title->loop()->fire();
    EXPECT_DOUBLE_EQ(title->title_pulse, 2 * TITLE_PHASE_STEP);
    EXPECT_GT(title->frame().h, 62 + s * 156);  // moving right at first
}

TEST_F(MainWindow, TitleHitBoxesOpenLinksOrStartADrag) {
    TitleCanvas* title = window->title_canvas;
    const struct {
        QPoint at;
        const char* link;  // nullptr: a drag starts
    } table[] = {
        {{145, 56}, SOURCE_URL}, {{75, 40}, SOURCE_URL}, {{146, 50}, nullptr},
        {{160, 48}, nullptr},    {{245, 40}, CHAT_URL},
    };
    for (const auto& row : table) {
        opened.clear();
        window->_drag_x = -1;
        window->_drag_y = -1;
        QTest::mousePress(title, Qt::LeftButton, {}, row.at);
        QTest::mouseRelease(title, Qt::LeftButton, {}, row.at);
        if (row.link != nullptr) {
            ASSERT_EQ(opened.size(), 1u) << row.at.x() << "," << row.at.y();
            EXPECT_EQ(opened[0], QString::fromLatin1(row.link));
            EXPECT_EQ(window->_drag_x, -1);
        } else {
            EXPECT_TRUE(opened.empty()) << row.at.x() << "," << row.at.y();
            const QPoint global = title->mapToGlobal(row.at);
            EXPECT_EQ(window->_drag_x, global.x());
            EXPECT_EQ(window->_drag_y, global.y());
        }
    }
}

TEST_F(MainWindow, TitleHoverShowsTheHandOnlyOverLinks) {
    TitleCanvas* title = window->title_canvas;
    title->setCursor(Qt::ArrowCursor);
    send_mouse(title, QEvent::MouseMove, {100, 45}, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(title->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(title->cursor().shape(), Qt::PointingHandCursor);
    send_mouse(title, QEvent::MouseMove, {160, 45}, Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(title->testAttribute(Qt::WA_SetCursor));
}

TEST_F(MainWindow, TitleBarDragsFromTheStartOtherWidgetsOnlyAfterSetup) {
    const QPoint start = window->pos();
    // Before setup_global_drag: a drag on the sidebar does nothing.
    press(window->sidebar, {50, 50});
    drag_to(window->sidebar, {80, 70});
    EXPECT_EQ(window->pos(), start);

    // The clock is not part of the bar's own drag handle.
    const QPoint on_clock = window->_clk->geometry().center();
    window->_drag_x = -7;
    press(window->title_bar, on_clock);
    EXPECT_EQ(window->_drag_x, -7);

    // The title bar moves the window by the pointer's displacement.
    press(window->title_bar, {330, 10});
    drag_to(window->title_bar, {340, 15});
    EXPECT_EQ(window->pos(), start + QPoint(10, 5));

    window->setup_global_drag();
    EXPECT_TRUE(window->global_drag_enabled());
    const QPoint before = window->pos();
    QWidget* target = window->sidebar;
    const QPoint g0 = target->mapToGlobal(QPoint(50, 50));
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(50, 50), QPointF(g0), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QMouseEvent move(QEvent::MouseMove, QPointF(80, 70), QPointF(g0 + QPoint(30, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    EXPECT_EQ(window->pos(), before + QPoint(30, 20));

    // On the title bar both handlers see the motion: the window still moves once.
    const QPoint before_title = window->pos();
    const QPoint t0 = window->title_bar->mapToGlobal(QPoint(330, 10));
    QMouseEvent tdown(QEvent::MouseButtonPress, QPointF(330, 10), QPointF(t0), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->title_bar, &tdown);
    QMouseEvent tmove(QEvent::MouseMove, QPointF(337, 14), QPointF(t0 + QPoint(7, 4)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->title_bar, &tmove);
    EXPECT_EQ(window->pos(), before_title + QPoint(7, 4));

    // Inside a dialog the main window moves, not the dialog.
    QDialog dialog;
    dialog.setGeometry(50, 50, 200, 100);
    const QPoint before_dialog = window->pos();
    const QPoint d0(100, 100);
    QMouseEvent ddown(QEvent::MouseButtonPress, QPointF(50, 50), QPointF(d0), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &ddown);
    QMouseEvent dmove(QEvent::MouseMove, QPointF(45, 60), QPointF(d0 + QPoint(-5, 10)),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &dmove);
    EXPECT_EQ(window->pos(), before_dialog + QPoint(-5, 10));
    EXPECT_EQ(dialog.pos(), QPoint(50, 50));
}

TEST_F(MainWindow, WheelScrollsTheContentByTenthsOfItsHeightFromAnywhere) {
    // The frame alone: no page in the content area.
    window->clear_content();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* tall = new QWidget;
    tall->setFixedHeight(3000);
    window->main_layout->addWidget(tall);
    window->show();
    QCoreApplication::processEvents();
    ContentArea* area = window->main_content_container;
    EXPECT_EQ(window->main_content->width(), window->canvas->viewport()->width());
    EXPECT_EQ(window->main_content->height(), 3000);
    const int unit = window->canvas->viewport()->height() / 10;
    ASSERT_GT(unit, 0);

    wheel(window->main_content, 120);  // at the top: stays there
    EXPECT_EQ(area->scroll_position(), 0);
    const struct {
        QWidget* target;
        int delta;
        int moved_units;
    } table[] = {
        {window->main_content, -240, 2}, {window->sidebar, 120, -1}, {window->title_bar, -240, 2},
        {window->bottom_bar, 60, 0},     {window->canvas, -60, 0},   {window->_clk, -120, 1},
    };
    for (const auto& row : table) {
        const int before = area->scroll_position();
        wheel(row.target, row.delta);
        EXPECT_EQ(area->scroll_position(), before + row.moved_units * unit) << row.delta;
    }
    QDialog dialog;
    const int before = area->scroll_position();
    wheel(&dialog, -120);
    EXPECT_EQ(area->scroll_position(), before + unit);

    for (int i = 0; i < 200; ++i) wheel(window->sidebar, -1200);
    EXPECT_EQ(area->scroll_position(), 3000 - window->canvas->viewport()->height());
}

TEST_F(MainWindow, ContentFollowsTheCanvasWidthAndItsOwnHeight) {
    // The frame alone: no page in the content area.
    window->clear_content();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window->show();
    QCoreApplication::processEvents();
    auto* block = new QWidget;
    block->setFixedHeight(120);
    window->main_layout->addWidget(block);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->main_content->height(), 120);
    window->resize(600, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->main_content->width(), window->canvas->viewport()->width());
    EXPECT_EQ(window->canvas->viewport()->width(), 600 - 220 - 1 - ContentArea::SPACER_WIDTH);
}

TEST_F(MainWindow, ClockShowsHoursAndMinutesEverySecond) {
    TitleBar* bar = window->title_bar;
    EXPECT_EQ(window->_clk->text().size(), 5);  // the first tick ran at once
    bar->local_time = [] { return QTime(9, 5, 12); };
    ASSERT_TRUE(bar->clock_loop()->fire());
    EXPECT_EQ(window->_clk->text(), QStringLiteral("09:05"));
    EXPECT_EQ(bar->clock_loop()->last_delay(), 1000);
    bar->local_time = [] { return QTime(21, 5, 0); };
    bar->clock_loop()->fire();
    EXPECT_EQ(window->_clk->text(), QStringLiteral("21:05"));
}

TEST_F(MainWindow, LanguageButtonFlipsTheLanguage) {
    QTest::mouseClick(window->_lang_btn, Qt::LeftButton);
    EXPECT_EQ(window->_lang, QStringLiteral("EN"));
    EXPECT_EQ(window->_lang_btn->text(), QStringLiteral("EN"));
    QTest::mouseClick(window->_lang_btn, Qt::LeftButton);
    EXPECT_EQ(window->_lang, QStringLiteral("TR"));
    EXPECT_EQ(window->_lang_btn->text(), QStringLiteral("TR"));
}

TEST_F(MainWindow, ParticlesAndRoundedOutlineComeLater) {
    EXPECT_EQ(window->particles, nullptr);
    EXPECT_FALSE(window->global_drag_enabled());
    window->setup_global_drag();
    ASSERT_NE(window->particles, nullptr);
    EXPECT_TRUE(window->particles->loop()->is_armed());
    EXPECT_EQ(window->particles->loop()->last_delay(), 150);

    window->apply_rounded_corners();
    const QRegion mask = window->mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(439, 389)));
    EXPECT_TRUE(mask.contains(QPoint(15, 0)));
    EXPECT_TRUE(mask.contains(QPoint(220, 200)));
}

TEST_F(MainWindow, TimersArmedAtConstructionRunAfter100And200Ms) {
    window->show();
    QEventLoop wait;
    QTimer::singleShot(260, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_TRUE(window->global_drag_enabled());
    EXPECT_NE(window->particles, nullptr);
    EXPECT_FALSE(window->mask().isEmpty());
}

TEST(MainWindowClose, StopsTheRunningLoopsAndIsGone100MsLater) {
    test::RecordingRunner runner;
    const int armed_before = TickLoop::armed_count();
    QPointer<KROOptimizer> window = new KROOptimizer(runner, QSize(800, 600));
    window->setup_global_drag();
    TitleCanvas* title = window->title_canvas;
    TitleBar* bar = window->title_bar;
    ParticleField* particles = window->particles;
    ASSERT_TRUE(title->loop()->is_armed());
    ASSERT_TRUE(bar->clock_loop()->is_armed());
    ASSERT_TRUE(particles->loop()->is_armed());

    QTest::mouseClick(bar->close_button, Qt::LeftButton);
    EXPECT_FALSE(window->_running);

    const double pulse = title->title_pulse;
    bar->local_time = [] { return QTime(3, 3); };
    const QString clock = window->_clk->text();
    title->loop()->fire();
    bar->clock_loop()->fire();
    particles->loop()->fire();
    EXPECT_FALSE(title->loop()->is_armed());
    EXPECT_FALSE(bar->clock_loop()->is_armed());
    EXPECT_FALSE(particles->loop()->is_armed());
    EXPECT_EQ(title->title_pulse, pulse);
    EXPECT_EQ(window->_clk->text(), clock);

    QEventLoop wait;
    QTimer::singleShot(150, &wait, &QEventLoop::quit);
    wait.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(TickLoop::armed_count(), armed_before);
}

TEST(MainWindowClose, RisingParticlesEndWithTheWindow) {
    test::RecordingRunner runner;
    const int armed_before = TickLoop::armed_count();
    auto window = std::make_unique<KROOptimizer>(runner, QSize(800, 600));
    window->setup_global_drag();
    for (int i = 0; i < 5; ++i) ASSERT_NE(window->particles->spawn_one(), nullptr);
    EXPECT_GE(TickLoop::armed_count(), armed_before + 5);
    window.reset();
    EXPECT_EQ(TickLoop::armed_count(), armed_before);
}

// Palette pixels at layout positions of a 440 × 390 window.
TEST_F(MainWindow, ScreenshotShowsTheFrameInPaletteColours) {
    // The frame alone: no page in the content area.
    window->clear_content();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window->show();
    QCoreApplication::processEvents();
    const QImage shot = window->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(440, 390));
    auto at = [&](int x, int y) { return shot.pixelColor(x, y); };
    const int w = 440;
    const int h = 390;
    for (int x = 20; x < w - 20; x += 7) {
        EXPECT_EQ(at(x, 2), qcolor(SIDEBAR_BG)) << "title bar at x " << x;
        EXPECT_EQ(at(x, 56), qcolor(ACCENT_DIM)) << "line under the title bar at x " << x;
    }
    EXPECT_EQ(at(5, 55), qcolor(SIDEBAR_BG));  // the title bar is 56 px high
    EXPECT_EQ(at(5, 57), qcolor(SIDEBAR_BG));  // the sidebar starts under the line
    for (int y = 60; y < h; y += 11) {
        EXPECT_EQ(at(219, y), qcolor(SIDEBAR_BG)) << "sidebar at y " << y;
        EXPECT_EQ(at(220, y), qcolor(ACCENT_DIM)) << "line right of the sidebar at y " << y;
        EXPECT_EQ(at(221, y < h - 71 ? y : 60), qcolor(BG)) << "content at y " << y;
    }
    for (int x = 222; x < w; x += 9) {
        EXPECT_EQ(at(x, h - 1), qcolor(ACCENT_DIM)) << "bottom line at x " << x;
        EXPECT_EQ(at(x, h - 2), qcolor(SIDEBAR_BG)) << "bottom bar at x " << x;
        EXPECT_EQ(at(x, h - 71), qcolor(SIDEBAR_BG)) << "bottom bar top at x " << x;
        EXPECT_EQ(at(x, h - 72), qcolor(BG)) << "content above the bottom bar at x " << x;
    }
}

}  // namespace
}  // namespace kro::ui
