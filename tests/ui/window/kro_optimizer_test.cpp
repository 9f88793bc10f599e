/*
 * Checks the main window's size and placement, title drawing, timed loops, dragging, wheel
 * scrolling, language switching, closing, card layout and frame colours. The MainWindow fixture
 * opens a hidden window whose clock reads a time the test controls. Every loop runs off the
 * window's FrameClock, so tests move time with clock().advance instead of waiting. MainWindowClose
 * opens smaller windows for the closing and particle tests, and CardDescriptions measures
 * description labels. Mouse and wheel events are built by hand and sent straight to a widget, so
 * their local and global positions are exact.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <memory>

#include "damage_testing.h"
#include "main_window_fixture.h"
#include "ui/pages/option_card.h"
#include "ui/pages/pages.h"
#include "ui/style/palette.h"
#include "ui/style/sweep.h"
#include "ui/toolkit/flat_button.h"
#include "ui/toolkit/frame_clock.h"
#include "ui/toolkit/particle_layer.h"
#include "ui/window/bottom_bar/action_bar.h"
#include "ui/window/frame/content_area.h"
#include "ui/window/links.h"
#include "ui/window/sidebar/sidebar.h"
#include "ui/window/sidebar/sidebar_logo.h"
#include "ui/window/title_bar/title_bar.h"
#include "ui/window/title_bar/title_canvas.h"
#include "ui/window/title_bar/title_instance.h"

namespace kro::ui {
namespace {

class MainWindow : public test::MainWindowFixture<> {
  protected:
    void SetUp() override {
        test::WindowOptions options;
        // The clock reads this, never the machine's time, which may say
        // whatever a test expects not to see.
        options.setup.local_time = [this] { return now; };
        // Stays hidden; tests that need painting or exposure show the window themselves.
        options.show = false;
        window = open_window(std::move(options));
    }

    FrameClock& clock() const { return window->frame_clock(); }
    TitleCanvas* title() const { return window->title_bar()->title_canvas(); }
    QLabel* clk() const { return window->title_bar()->clock_label(); }

    // Shows a plain widget of the given height as the page.
    QWidget* show_block(int height) {
        // Parented to the content area's page parent, as real pages are, before show_page takes it
        // as the page.
        auto* block = new QWidget(window->content()->page_parent());
        block->setFixedHeight(height);
        window->content()->show_page(block);
        return block;
    }

    // The global position is mapped from the target's local point, so code that drags by global
    // positions sees consistent motion.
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
    // Sends a wheel event at the fixed local point (10, 10) with only a vertical angle delta. In
    // Qt, 120 is one notch and a positive value means up.
    void wheel(QWidget* target, int delta) {
        const QPointF at(10, 10);
        QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
    }

    // The time the clock reads until a test changes it. Starting at 08:00 makes the first tick's
    // text known.
    QTime now{8, 0, 0};
    // The window opened in SetUp.
    KROOptimizer* window = nullptr;
};

// A window of the size the closing and particle tests use, not yet shown.
class MainWindowClose : public test::MainWindowFixture<> {
  protected:
    // Opens the window on an 800 × 600 screen, shown or hidden as the test needs.
    KROOptimizer* open_small(bool show) {
        test::WindowOptions options;
        options.screen = QSize(800, 600);
        options.show = show;
        return open_window(std::move(options));
    }
};

class CardDescriptions : public test::MainWindowFixture<> {};

// On the default 1920 × 1080 screen, the expected numbers match these rules: width 1056 is 55 % of
// 1920, x 432 is (1920 − 1056) / 2, and the height is 702 (65 % of 1080) unless the title bar, its
// 1 px line and the whole sidebar need more.
TEST_F(MainWindow, IsBuiltBorderlessSizedAndCentredFromTheScreen) {
    // Without a taskbar: centred on the screen; no lower than 65 % of it,
    // and taller only for the whole sidebar.
    const int whole = TitleBar::HEIGHT + 1 + window->sidebar()->sizeHint().height();
    const int h = std::max(702, whole);
    EXPECT_EQ(window->geometry(), QRect(432, (1080 - h) / 2, 1056, h));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("KRO OPTIMIZER"));
    EXPECT_EQ(window->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(window->running());
    EXPECT_EQ(window->model().language(), Language::tr);
    EXPECT_EQ(window->title_bar()->lang_button()->text(), QStringLiteral("TR"));
    EXPECT_EQ(window->model().pending_count(), 0u);
    EXPECT_EQ(window->model().applied_count(), 0u);
    EXPECT_EQ(title()->size(), QSize(300, 56));

    // On a laptop screen 65 % of the height would cut the sidebar: the
    // window is just tall enough for all of it, centred in the area above the
    // taskbar.
    const QRect above_taskbar(0, 0, 1366, 728);
    // A second window built directly for a 1366 × 768 screen, whose usable area ends at 728, above
    // a taskbar.
    KROOptimizer laptop(runner, QSize(1366, 768), above_taskbar);
    const int needed = TitleBar::HEIGHT + 1 + laptop.sidebar()->sizeHint().height();
    ASSERT_GT(needed, static_cast<int>(768 * 0.65));
    ASSERT_LE(needed, 728);
    // The expected numbers match these rules: 751 is 1366 × 0.55 = 751.3 cut down, and 307 is
    // (1366 − 751) / 2 = 307.5 cut down. The needed height is centred within the 728 px area.
    EXPECT_EQ(laptop.geometry(), QRect(307, (728 - needed) / 2, 751, needed));
}

// The pulse already stands one phase step on when the first frame is drawn. With s as the sweep
// fraction of that step, frame().h is expected at 62 + s × 156.
TEST_F(MainWindow, TheFirstTitleFrameIsDrawnAtOnePhaseStep) {
    TitleCanvas* title = this->title();
    EXPECT_DOUBLE_EQ(title->title_pulse(), TITLE_PHASE_STEP);
    const double s = sweep_fraction(TITLE_PHASE_STEP);
    EXPECT_DOUBLE_EQ(title->frame().h, 62 + s * 156);
    const int g = static_cast<int>(title->frame().h);
    // The fourth glow piece spans from three below to three above g, the truncated value of
    // frame().h, and is drawn in ACCENT.
    ASSERT_EQ(title->glow().size(), 4u);
    EXPECT_EQ(title->glow()[3], (GlowPiece{g - 3, g + 3, 26, 27, ACCENT}));
    EXPECT_TRUE(title->loop().is_armed());
    EXPECT_EQ(title->loop().last_delay(), TITLE_INTERVAL_MS);

    // One title interval later the pulse has taken its second step.
    clock().advance(TITLE_INTERVAL_MS);
    EXPECT_DOUBLE_EQ(title->title_pulse(), 2 * TITLE_PHASE_STEP);
    EXPECT_GT(title->frame().h, 62 + s * 156);  // moving right at first
}

// Over 290 ticks, every pixel that changes must lie inside the damage that its tick reported. A
// second pass checks that the damage stays at least 10 px above TITLE_CAPTION_Y.
TEST_F(MainWindow, TitleRepaintsOnlyTheGlyphsAndGlowThatChanged) {
    TitleCanvas* title = this->title();
    // A whole back-and-forth of the highlight, its still ends included.
    test::expect_damage_holds_every_change(
        title, [title] { (void)title->animate_title(); }, 290);
    // The captions below the row are never part of a tick's damage.
    for (int i = 0; i < 290; ++i) {
        (void)title->animate_title();
        ASSERT_LT(title->last_damage().bottom(), TITLE_CAPTION_Y - 10) << "tick " << i;
    }
}

// Each row presses at a point on the title canvas, moves by (4, 3) and releases. Link points open
// exactly one link and leave the window in place; other points drag the window by (4, 3).
TEST_F(MainWindow, TitleHitBoxesOpenLinksOrStartADrag) {
    TitleCanvas* title = this->title();
    const struct {
        QPoint at;
        const char* link;  // nullptr: a drag starts
    } table[] = {
        {{145, 56}, SOURCE_URL}, {{75, 40}, SOURCE_URL}, {{146, 50}, nullptr},
        {{160, 48}, nullptr},    {{245, 40}, CHAT_URL},
    };
    for (const auto& row : table) {
        // opened_links is the fixture's record of opened links, cleared before each row.
        opened_links.clear();
        const QPoint before = window->pos();
        press(title, row.at);
        drag_to(title, row.at + QPoint(4, 3));
        QTest::mouseRelease(title, Qt::LeftButton, {}, row.at);
        if (row.link != nullptr) {
            ASSERT_EQ(opened_links.size(), 1u) << row.at.x() << "," << row.at.y();
            EXPECT_EQ(opened_links[0], QString::fromLatin1(row.link));
            EXPECT_EQ(window->pos(), before) << "a link press is no drag";
        } else {
            EXPECT_TRUE(opened_links.empty()) << row.at.x() << "," << row.at.y();
            EXPECT_EQ(window->pos(), before + QPoint(4, 3));
        }
    }
}

TEST_F(MainWindow, TitleHoverShowsTheHandOnlyOverLinks) {
    TitleCanvas* title = this->title();
    // Starting from an arrow means that a hand cursor can come only from the hover code.
    title->setCursor(Qt::ArrowCursor);
    send_mouse(title, QEvent::MouseMove, {100, 45}, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(title->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(title->cursor().shape(), Qt::PointingHandCursor);
    send_mouse(title, QEvent::MouseMove, {160, 45}, Qt::NoButton, Qt::NoButton);
    // Away from the links the canvas clears its own cursor rather than setting a different one.
    EXPECT_FALSE(title->testAttribute(Qt::WA_SetCursor));
}

TEST_F(MainWindow, TitleBarDragsFromTheStartOtherWidgetsOnlyAfterSetup) {
    const QPoint start = window->pos();
    // Before setup_global_drag: a drag on the sidebar does nothing.
    press(window->sidebar(), {50, 50});
    drag_to(window->sidebar(), {80, 70});
    EXPECT_EQ(window->pos(), start);

    // The title bar moves the window by the pointer's displacement.
    press(window->title_bar(), {330, 10});
    drag_to(window->title_bar(), {340, 15});
    EXPECT_EQ(window->pos(), start + QPoint(10, 5));
    QTest::mouseRelease(window->title_bar(), Qt::LeftButton, {}, {340, 15});

    // The clock is not part of the bar's own drag handle, and the motion
    // after a press there moves nothing, though the bar sees it.
    const QPoint on_clock = clk()->geometry().center();
    press(window->title_bar(), on_clock);
    drag_to(window->title_bar(), on_clock + QPoint(25, 9));
    EXPECT_EQ(window->pos(), start + QPoint(10, 5));

    // Once setup_global_drag has run, a press and move on any widget drags the window. Here the
    // sidebar moves it by the global displacement (30, 20).
    window->setup_global_drag();
    EXPECT_TRUE(window->global_drag_enabled());
    const QPoint before = window->pos();
    QWidget* target = window->sidebar();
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
    const QPoint t0 = window->title_bar()->mapToGlobal(QPoint(330, 10));
    QMouseEvent tdown(QEvent::MouseButtonPress, QPointF(330, 10), QPointF(t0), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->title_bar(), &tdown);
    QMouseEvent tmove(QEvent::MouseMove, QPointF(337, 14), QPointF(t0 + QPoint(7, 4)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->title_bar(), &tmove);
    // Moves by (7, 4) once, not twice that.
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

// One notch of 120 scrolls one tenth of the viewport height, whichever widget receives it. Half a
// notch (±60) moves nothing. Scrolling stops at 0 and at 3000 minus the viewport height.
TEST_F(MainWindow, WheelScrollsTheContentByTenthsOfItsHeightFromAnywhere) {
    // The frame alone: no page in the content area.
    QWidget* tall = show_block(3000);
    window->show();
    QCoreApplication::processEvents();
    ContentArea* area = window->content();
    QWidget* viewport = area->canvas()->viewport();
    EXPECT_EQ(area->page_parent()->width(), viewport->width());
    EXPECT_EQ(area->page_parent()->height(), 3000);
    // For example, a 600 px viewport gives 60 px per notch.
    const int unit = viewport->height() / 10;
    ASSERT_GT(unit, 0);

    wheel(tall, 120);  // at the top: stays there
    EXPECT_EQ(area->scroll_position(), 0);
    const struct {
        QWidget* target;
        int delta;
        int moved_units;
    } table[] = {
        {tall, -240, 2},
        {window->sidebar(), 120, -1},
        {window->title_bar(), -240, 2},
        {window->action_bar(), 60, 0},
        {area->canvas(), -60, 0},
        {clk(), -120, 1},
    };
    // Each row is measured from where the previous one left off, so the rows depend on their
    // order.
    for (const auto& row : table) {
        const int before = area->scroll_position();
        wheel(row.target, row.delta);
        EXPECT_EQ(area->scroll_position(), before + row.moved_units * unit) << row.delta;
    }
    // A wheel on an unrelated dialog still scrolls the content by one unit.
    QDialog dialog;
    const int before = area->scroll_position();
    wheel(&dialog, -120);
    EXPECT_EQ(area->scroll_position(), before + unit);

    // 200 turns of 10 notches each go far past the page, so the position must stop at the bottom.
    for (int i = 0; i < 200; ++i) wheel(window->sidebar(), -1200);
    EXPECT_EQ(area->scroll_position(), 3000 - viewport->height());
}

TEST_F(MainWindow, ContentFollowsTheCanvasWidthAndItsOwnHeight) {
    // The frame alone: no page in the content area.
    window->show();
    QCoreApplication::processEvents();
    // The page parent takes the block's own height and the viewport's width.
    show_block(120);
    QCoreApplication::processEvents();
    ContentArea* area = window->content();
    EXPECT_EQ(area->page_parent()->height(), 120);
    window->resize(600, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(area->page_parent()->width(), area->canvas()->viewport()->width());
    // After the resize to 600, the viewport gets what remains once the 220 px sidebar, its 1 px
    // line and the spacer are taken away.
    EXPECT_EQ(area->canvas()->viewport()->width(), 600 - 220 - 1 - ContentArea::SPACER_WIDTH);
}

TEST_F(MainWindow, ClockShowsHoursAndMinutesEverySecond) {
    TitleBar* bar = window->title_bar();
    EXPECT_EQ(clk()->text(), QStringLiteral("08:00"));  // the first tick ran at once
    now = QTime(9, 5, 12);
    // A tick runs within a frame of its due time.
    const FrameClock::Ms frame = clock().frame_interval();
    // At 999 − frame the tick due at 1000 cannot have run, even a frame early. The next advance
    // reaches 1000 + frame, where it must have run.
    clock().advance(999 - frame);
    EXPECT_EQ(clk()->text(), QStringLiteral("08:00"));  // not yet due
    clock().advance(1 + 2 * frame);
    EXPECT_EQ(clk()->text(), QStringLiteral("09:05"));
    EXPECT_EQ(bar->clock_loop().last_delay(), 1000);
    // A new time source shows on the next tick, 1000 ms later.
    bar->set_local_time([] { return QTime(21, 5, 0); });
    clock().advance(1000);
    EXPECT_EQ(clk()->text(), QStringLiteral("21:05"));
}

// While the window is hidden the frame clock pauses: none of the five loops ticks, and the clock
// text holds even over 10 s. Once shown again, the clock and the sidebar meters refresh on the
// first frame, before their next due time.
TEST_F(MainWindow, HiddenNothingPeriodicTicksAndOnReturnTheClockAndMetersRefreshAtOnce) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->start_particles();
    // Three seconds of running leave every loop armed, the particle spawner included, before the
    // window is hidden.
    clock().advance(3000);
    TitleBar* bar = window->title_bar();
    const std::vector<const Animation*> loops{
        &title()->loop(), &bar->clock_loop(), &window->sidebar()->meter_cycle(),
        &window->sidebar()->logo()->loop(), &window->particles()->spawner()};
    for (const Animation* a : loops) ASSERT_TRUE(a->is_armed()) << a->name();

    window->hide();
    QCoreApplication::processEvents();
    ASSERT_TRUE(clock().is_paused());
    std::vector<long long> before;
    for (const Animation* a : loops) before.push_back(a->tick_count());
    const QString shown = clk()->text();
    bar->set_local_time([] { return QTime(7, 7, 30); });
    clock().advance(10'000);
    for (std::size_t i = 0; i < loops.size(); ++i) {
        EXPECT_EQ(loops[i]->tick_count(), before[i]) << loops[i]->name();
    }
    EXPECT_EQ(clk()->text(), shown);

    window->show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(clock().is_paused());
    // advance(0) runs what is due at the current time; the meter cycle ticks exactly once more
    // there.
    clock().advance(0);
    EXPECT_EQ(clk()->text(), QStringLiteral("07:07"));
    EXPECT_EQ(window->sidebar()->meter_cycle().tick_count(), before[2] + 1);
    clock().advance(1000);
    for (std::size_t i = 0; i < loops.size(); ++i) {
        EXPECT_GT(loops[i]->tick_count(), before[i]) << loops[i]->name();
    }
}

TEST_F(MainWindow, LanguageButtonFlipsTheLanguage) {
    FlatButton* button = window->title_bar()->lang_button();
    // Each click flips between tr and en, and the button shows the matching code.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(window->model().language(), Language::en);
    EXPECT_EQ(button->text(), QStringLiteral("EN"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(window->model().language(), Language::tr);
    EXPECT_EQ(button->text(), QStringLiteral("TR"));
}

TEST_F(MainWindow, ALanguageSwitchRelabelsEveryPartInPlaceWhoeverSwitches) {
    using Switch = std::function<void(KROOptimizer&)>;
    // The window's own command and a direct model change must relabel the window in the same way.
    const std::vector<std::pair<const char*, Switch>> switches = {
        {"the button's command", [](KROOptimizer& w) { w._toggle_lang(); }},
        {"the model", [](KROOptimizer& w) { w.model().set_language(Language::en); }},
    };
    for (const auto& [who, flip] : switches) {
        SCOPED_TRACE(who);
        test::WindowOptions options;
        options.show = false;
        // Each case gets a fresh hidden window, since the previous case leaves its window in
        // English.
        window = open_window(std::move(options));
        window->sidebar()->activate(Page::actual);
        const QWidget* page = window->content()->page();
        const std::vector<MenuButton*> entries = window->sidebar()->buttons();
        const OptionCard* first = window->page_cards().front();
        // Scrolls down first so that the return to the top can be seen.
        window->content()->canvas()->verticalScrollBar()->setValue(200);
        flip(*window);

        EXPECT_EQ(window->title_bar()->lang_button()->text(), "EN");
        EXPECT_EQ(window->action_bar()->change_counter()->text(), "0 change(s) selected");
        // Nothing built anew: the same page, cards and entries, relabelled.
        EXPECT_EQ(window->content()->page(), page);
        EXPECT_EQ(window->sidebar()->buttons(), entries);
        EXPECT_EQ(window->page_cards().front(), first);
        // The card's title must equal the EN text of the first item in the page record.
        EXPECT_EQ(first->title().toStdString(),
                  pick(page_record(Page::actual).items[0].title, "EN"));
        EXPECT_EQ(window->sidebar()->buttons().front()->text_label()->text(), "Home");
        // The page is back at the top, and the current page's entry stays active.
        EXPECT_EQ(window->content()->scroll_position(), 0);
        EXPECT_EQ(window->sidebar()->active_button(), window->sidebar()->button(Page::actual));
        EXPECT_EQ(window->current_page(), Page::actual);
        // Lets this round's deferred deletes run before the next window opens.
        test::flush_deletes();
    }
}

// Neither particles nor the rounded mask exist right after construction, and the drag setup does
// not start particles. start_particles arms a spawner with a 150 ms delay. apply_rounded_corners
// masks off both corner pixels while keeping (15, 0) on the top edge and (220, 200) inside.
TEST_F(MainWindow, ParticlesAndRoundedOutlineComeLater) {
    EXPECT_EQ(window->particles(), nullptr);
    EXPECT_FALSE(window->global_drag_enabled());
    window->setup_global_drag();
    EXPECT_EQ(window->particles(), nullptr) << "the drag code starts no particles";
    window->start_particles();
    ASSERT_NE(window->particles(), nullptr);
    EXPECT_TRUE(window->particles()->spawner().is_armed());
    EXPECT_EQ(window->particles()->spawner().last_delay(), 150);

    window->apply_rounded_corners();
    const QRegion mask = window->mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(window->width() - 1, window->height() - 1)));
    EXPECT_TRUE(mask.contains(QPoint(15, 0)));
    EXPECT_TRUE(mask.contains(QPoint(220, 200)));
}

// Construction schedules the rounded mask for 100 ms, and the global drag and particles for 200
// ms. Each is checked one frame before and one frame after its time.
TEST_F(MainWindow, TimersArmedAtConstructionRunAfter100And200Ms) {
    // Each runs within a frame of its due time.
    const FrameClock::Ms frame = clock().frame_interval();
    // Moves the clock to an absolute time by advancing the difference from now().
    const auto advance_to = [this](FrameClock::Ms t) { clock().advance(t - clock().now()); };
    advance_to(100 - 1 - frame);
    EXPECT_TRUE(window->mask().isEmpty());
    advance_to(100 + frame);
    EXPECT_FALSE(window->mask().isEmpty());
    advance_to(200 - 1 - frame);
    EXPECT_FALSE(window->global_drag_enabled());
    EXPECT_EQ(window->particles(), nullptr);
    advance_to(200 + frame);
    EXPECT_TRUE(window->global_drag_enabled());
    EXPECT_NE(window->particles(), nullptr);
}

// A close asked for while the window is minimised and the clock is paused must still delete the
// window once CLOSE_DELAY_MS plus GATHER_MS has passed.
TEST_F(MainWindowClose, AClosedHiddenWindowIsStillGone100MsLater) {
    QPointer<KROOptimizer> window = open_small(true);
    FrameClock& clock = window->frame_clock();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    window->setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    ASSERT_TRUE(clock.is_paused());
    window->safe_close();
    clock.advance(KROOptimizer::CLOSE_DELAY_MS + FrameClock::GATHER_MS);
    test::flush_deletes();
    EXPECT_TRUE(window.isNull());
}

TEST_F(MainWindowClose, StopsTheRunningLoopsAndIsGone100MsLater) {
    QPointer<KROOptimizer> window = open_small(false);
    FrameClock& clock = window->frame_clock();
    window->start_particles();
    TitleCanvas* title = window->title_bar()->title_canvas();
    TitleBar* bar = window->title_bar();
    ASSERT_TRUE(title->loop().is_armed());
    ASSERT_TRUE(bar->clock_loop().is_armed());
    ASSERT_TRUE(window->particles()->spawner().is_armed());

    // The close button stops the title and clock loops at once. The window itself must still exist
    // at 99 ms.
    QTest::mouseClick(bar->close_button(), Qt::LeftButton);
    EXPECT_FALSE(window->running());

    const double pulse = title->title_pulse();
    // A new time source must not show, since the clock loop is already stopped.
    bar->set_local_time([] { return QTime(3, 3); });
    const QString shown = bar->clock_label()->text();
    // The close is a one-shot: it keeps its own time.
    clock.advance(99 - FrameClock::GATHER_MS);
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(title->loop().is_armed());
    EXPECT_FALSE(bar->clock_loop().is_armed());
    EXPECT_EQ(title->title_pulse(), pulse);
    EXPECT_EQ(bar->clock_label()->text(), shown);

    // Completes 100 ms plus GATHER_MS. With deferred deletes flushed, the QPointer reads null.
    clock.advance(1 + FrameClock::GATHER_MS);
    test::flush_deletes();
    EXPECT_TRUE(window.isNull());
}

TEST_F(MainWindowClose, RisingParticlesEndWithTheWindow) {
    KROOptimizer* window = open_small(false);
    window->start_particles();
    // Each spawned particle arms a "particle rise" animation on the window's clock.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(window->particles()->spawn_one());
    // Five, and one more if the spawner's first roll spawned.
    EXPECT_GE(window->frame_clock().armed_count("particle rise"), 5);
    // The particles and their animations go with the window, clock and all.
    close_window();
}

// After clear_content, a card that was hovered earlier must leave no animation armed, even when a
// Leave reaches it later. Its glow loop must not tick during the next 500 ms.
TEST_F(MainWindow, AClearedPageNeverTicksAgainEvenWhenLeftUnderThePointer) {
    window->show();
    QCoreApplication::processEvents();
    auto cards = window->content()->page()->findChildren<OptionCard*>();
    ASSERT_FALSE(cards.isEmpty());
    OptionCard* card = cards.front();
    QEvent enter(QEvent::Enter);
    // An Enter on the card frame starts the glow loop, as a hover would.
    QApplication::sendEvent(card->card_frame(), &enter);
    ASSERT_TRUE(card->glow_loop().is_armed());
    const long long glow_ticks = card->glow_loop().tick_count();

    window->clear_content();
    // Hiding the card under the pointer sends it a Leave, which would start
    // its bar and dim animations again.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(card->card_frame(), &leave);
    for (const char* name :
         {"card_spring", "card_bar", "card_glow", "card_dim", "header_title", "header_separator"}) {
        EXPECT_EQ(clock().armed_count(name), 0) << name;
    }
    clock().advance(500);
    EXPECT_EQ(card->glow_loop().tick_count(), glow_ticks);
    test::flush_deletes();
}

// Finds the longest English description on any page. On the narrowest window its label must stay
// within 480 px and within the content column, and end exactly at the card frame's 76 px lower
// edge.
TEST_F(CardDescriptions, WrapWithinTheColumnAndAreCutAtTheCardsLowerEdge) {
    // The narrowest window: a 1280 × 720 screen, in English, whose texts are
    // the longest; the longest description of all.
    test::WindowOptions options;
    options.screen = QSize(1280, 720);
    options.show = false;
    KROOptimizer& window = *open_window(std::move(options));
    window._toggle_lang();
    Page longest_page = Page::actual;
    std::string_view longest;
    for (const PageRecord& page : pages()) {
        for (const OptionItem& item : page.items) {
            // The strict comparison keeps the first of several equally long descriptions.
            if (item.description.en.size() > longest.size()) {
                longest = item.description.en;
                longest_page = page.page;
            }
        }
    }
    window.show_page(longest_page);
    window.show();
    QCoreApplication::processEvents();
    OptionCard* card = nullptr;
    // Finds the card by its label text; if the text repeats, the last match wins.
    for (OptionCard* c : window.content()->page()->findChildren<OptionCard*>()) {
        if (c->description_label()->text() == QString::fromUtf8(longest.data(), longest.size())) {
            card = c;
        }
    }
    ASSERT_NE(card, nullptr);
    QLabel* desc = card->description_label();
    const int column = window.content()->canvas()->viewport()->width();
    EXPECT_LE(desc->width(), 480);
    // The label's right edge, mapped into window coordinates, must not pass the column's right
    // edge.
    EXPECT_LE(desc->mapTo(&window, QPoint(desc->width(), 0)).x(),
              window.content()->mapTo(&window, QPoint(column, 0)).x());
    // The label reaches the card's lower edge: what does not fit is cut there.
    EXPECT_EQ(desc->mapTo(card->card_frame(), QPoint(0, desc->height())).y(),
              card->card_frame()->height());
    EXPECT_EQ(card->card_frame()->height(), 76);
}

// A 360-character text is placed in a bare card on pages 1400 and then 500 px wide. The label is
// 480 px wide, or narrower when the text frame minus its 36 px padding is less. It needs more than
// three lines, yet the card stays 76 px high.
TEST_F(CardDescriptions, ALongTextWrapsAt480OrAtTheNarrowerColumn) {
    // A model of its own, built on the fixture's runner; no window is involved.
    UiModel model(runner);
    const QString text = QString("Wraps ").repeated(60);
    for (const int column : {1400, 500}) {
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* card = new OptionCard(&page, model, "Title", text, nullptr);
        layout->addWidget(card);
        page.resize(column, 120);
        page.show();
        QCoreApplication::processEvents();
        QLabel* desc = card->description_label();
        SCOPED_TRACE(column);
        const int available = desc->parentWidget()->width() - 36;  // the text frame's padding
        EXPECT_EQ(desc->width(), std::min(480, available));
        EXPECT_GT(desc->heightForWidth(desc->width()), 3 * desc->fontMetrics().height());
        EXPECT_EQ(desc->mapTo(card->card_frame(), QPoint(0, desc->height())).y(), 76);
        EXPECT_EQ(card->card_frame()->height(), 76) << "the text never grows the card";
    }
}

// Palette pixels at layout positions of the window on a 1920 × 1080 screen.
TEST_F(MainWindow, ScreenshotShowsTheFrameInPaletteColours) {
    // The frame alone: no page in the content area.
    window->clear_content();
    // Deletes the cleared page first so that the grab shows only the frame.
    test::flush_deletes();
    window->show();
    QCoreApplication::processEvents();
    const QImage shot = window->grab().toImage();
    ASSERT_EQ(shot.size(), window->size());
    ASSERT_EQ(shot.width(), 1056);
    ASSERT_GE(shot.height(), 702);
    auto at = [&](int x, int y) { return shot.pixelColor(x, y); };
    const int w = shot.width();
    const int h = shot.height();
    // Samples every 7th pixel, 20 px in from each side: row 2 is title-bar background and row 56
    // is the line under it.
    for (int x = 20; x < w - 20; x += 7) {
        EXPECT_EQ(at(x, 2), qcolor(SIDEBAR_BG)) << "title bar at x " << x;
        EXPECT_EQ(at(x, 56), qcolor(ACCENT_DIM)) << "line under the title bar at x " << x;
    }
    EXPECT_EQ(at(5, 55), qcolor(SIDEBAR_BG));  // the title bar is 56 px high
    EXPECT_EQ(at(5, 57), qcolor(SIDEBAR_BG));  // the sidebar starts under the line
    // Every 11th row: column 219 is the sidebar above its system block, column 220 its line, and
    // column 221 content.
    for (int y = 60; y < h; y += 11) {
        // The sidebar's edge, down to its system block, which has a look of its own.
        if (y < 57 + window->sidebar()->top_group_height()) {
            EXPECT_EQ(at(219, y), qcolor(SIDEBAR_BG)) << "sidebar at y " << y;
        }
        EXPECT_EQ(at(220, y), qcolor(ACCENT_DIM)) << "line right of the sidebar at y " << y;
        // Rows from h − 71 down belong to the bottom bar, so the content check samples row 60
        // there instead.
        EXPECT_EQ(at(221, y < h - 71 ? y : 60), qcolor(BG)) << "content at y " << y;
    }
    // Right of the sidebar: the last row is the bottom line, rows h − 71 to h − 2 are the bottom
    // bar, and row h − 72 is content. Together the bar and its line are 71 px high.
    for (int x = 222; x < w; x += 9) {
        EXPECT_EQ(at(x, h - 1), qcolor(ACCENT_DIM)) << "bottom line at x " << x;
        EXPECT_EQ(at(x, h - 2), qcolor(SIDEBAR_BG)) << "bottom bar at x " << x;
        EXPECT_EQ(at(x, h - 71), qcolor(SIDEBAR_BG)) << "bottom bar top at x " << x;
        EXPECT_EQ(at(x, h - 72), qcolor(BG)) << "content above the bottom bar at x " << x;
    }
}

}  // namespace
}  // namespace kro::ui
