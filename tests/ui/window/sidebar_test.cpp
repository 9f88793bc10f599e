/*
 * Tests for the sidebar, driven through a manual frame clock so that every animation tick and
 * meter reading happens only when a test advances time. FakeLoad stands in for the machine and
 * records the clock time of each reading. The SidebarTest fixture builds a window, its clock, a UI
 * model and a Sidebar that takes ownership of the FakeLoad; show() lays them out and
 * switch_language() toggles the model's language. The tests cover button looks and presses, hover,
 * relabelling on a language switch, the logo and footer loops, meter refresh timing after stalls
 * and failures, menu scrolling in a short column, link presses and stop().
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

#include "damage_testing.h"
#include "recording_runner.h"
#include "ui/model/ui_model.h"
#include "ui/toolkit/frame_clock.h"
#include "ui/window/frame/frame_maths.h"
#include "ui/window/links.h"
#include "ui/window/sidebar/sidebar.h"
#include "ui/window/sidebar/sidebar_footer.h"
#include "ui/window/sidebar/sidebar_instances.h"
#include "ui/window/sidebar/sidebar_links.h"
#include "ui/window/sidebar/sidebar_logo.h"
#include "ui/window/sidebar/system_meters.h"
#include "ui_testing.h"

namespace kro::ui {
namespace {

// A machine whose processors are busy 50.5 % of the time and whose memory is
// 100 % in use. Every reading notes when on the window's clock it was taken.
class FakeLoad final : public LoadSource {
  public:
    // Holds a reference to the fixture's clock, so the clock must outlive this object; the fixture
    // declares the clock before the load.
    explicit FakeLoad(const FrameClock& clock) : clock_(clock) {}

    // Returns the current counters and then advances them by 1000 total and 495 idle, so any two
    // consecutive readings differ by a busy share of (1000 − 495) / 1000 = 50.5 %.
    std::optional<CpuReading> cpu_times() override {
        // A failed reading records no time, so cpu_at holds only readings that succeeded.
        if (fail) return std::nullopt;
        cpu_at.push_back(clock_.now());
        const CpuReading r = now_;
        now_.total += 1000;
        now_.idle += 495;
        return r;
    }
    // The tests treat each entry of memory_at as one completed refresh; a successful call appends
    // the current clock time and returns `memory`, which is 100 unless a test changes it.
    std::optional<double> memory_percent() override {
        if (fail) return std::nullopt;
        memory_at.push_back(clock_.now());
        return memory;
    }

    // Tests set this at any time; from then on both readings return nullopt until it is cleared.
    bool fail = false;
    double memory = 100.0;
    std::vector<FrameClock::Ms> cpu_at;
    std::vector<FrameClock::Ms> memory_at;

  private:
    const FrameClock& clock_;
    CpuReading now_{5000, 20000};
};

// Makes manual the default first, so clocks created later start manual, then switches this
// window's clock to manual as well. Nothing then fires until advance() or skip() is called.
FrameClock& manual_clock(QWidget* window) {
    FrameClock::set_manual_by_default(true);
    FrameClock& c = FrameClock::of(window);
    c.set_manual(true);
    return c;
}

// Reads the palette's Window role as an Rgb, dropping alpha, so looks can be compared with the
// colour constants.
Rgb background(const QWidget* w) {
    const QColor c = w->palette().color(QPalette::Window);
    return {c.red(), c.green(), c.blue()};
}

// Same as background() but for the WindowText role, which is what the labels' text colour is
// checked against.
Rgb text_colour(const QWidget* w) {
    const QColor c = w->palette().color(QPalette::WindowText);
    return {c.red(), c.green(), c.blue()};
}

class SidebarTest : public ::testing::Test {
  protected:
    // The body runs before the members are destroyed, so the sidebar goes while the model, runner
    // and clock it was built with still exist; flush_deletes then handles any deletions it
    // deferred.
    ~SidebarTest() override {
        delete sidebar;
        test::flush_deletes();
    }

    // The window shown with the sidebar `height` pixels tall.
    void show(int height = 760) {
        // The window and the sidebar get the same size, so the sidebar fills the window;
        // processEvents lets the show and layout events run before the test looks at geometry.
        window.resize(SIDEBAR_WIDTH, height);
        sidebar->setGeometry(0, 0, SIDEBAR_WIDTH, height);
        window.show();
        QCoreApplication::processEvents();
    }

    // By then the first refresh has written its values: its second reading is
    // due 100 ms after the first and runs with the next frame.
    [[nodiscard]] FrameClock::Ms first_values() const {
        return METER_SAMPLE_MS + clock.frame_interval();
    }

    // Deferred deletions caused by the toggle are processed here, so a test can count armed loops
    // or compare widgets without stale objects still in the way.
    void switch_language() {
        model.toggle_language();
        test::flush_deletes();
    }

    // Real pointer input through the window: Qt works out enter and leave.
    void point_at(const QWidget* w) {
        // Moving the pointer through the window handle, rather than sending events straight to the
        // widget, lets Qt produce the enter and leave events for whatever lies under the point.
        QTest::mouseMove(window.windowHandle(), w->mapTo(&window, w->rect().center()));
        QCoreApplication::processEvents();
    }

    // Only an active button's dot shows text (the bullet checked in expect_look), so this counts
    // active buttons.
    int bullets() const {
        int n = 0;
        for (const MenuButton* b : sidebar->buttons())
            n += b->active_dot()->text().isEmpty() ? 0 : 1;
        return n;
    }

    // Members are initialised in declaration order: the window, then its manual clock, then the
    // model on the recording runner, then the load, then the sidebar. `load` stays a plain pointer
    // after the sidebar takes ownership, so tests can read its timestamps and set `fail`.
    QWidget window;
    FrameClock& clock = manual_clock(&window);
    test::RecordingRunner runner;
    UiModel model{runner};
    FakeLoad* load = new FakeLoad(clock);
    Sidebar* sidebar = new Sidebar(&window, model, std::unique_ptr<LoadSource>(load));
};

// Checks every visual part of a button against one of three looks; the outer widget's background
// is checked against SIDEBAR_BG in all three.
void expect_look(const MenuButton* b, MenuButton::Look look) {
    SCOPED_TRACE(b->text_label()->text().toStdString());
    struct Expected {
        Rgb background, icon, accent_line, text;
        bool bold;
        const char* dot;
    };
    // Picks the expected colours by look: active gets the tint, white icon and text, bold and the
    // bullet; hover and idle have no bullet and are not bold.
    const Expected e =
        look == MenuButton::Look::active
            ? Expected{ACTIVE_TINT, WHITE, ACCENT, WHITE, true, "\u25cf"}
        : look == MenuButton::Look::hover
            ? Expected{parse_hex("#081018"), ACCENT, ACCENT_DIM, parse_hex("#aaaacc"), false, ""}
            : Expected{SIDEBAR_BG, TEXT_DIM, SIDEBAR_BG, TEXT_MUTED, false, ""};
    EXPECT_EQ(b->look(), look);
    EXPECT_EQ(background(b), SIDEBAR_BG);  // the 2-px gaps never change
    EXPECT_EQ(background(b->inner_frame()), e.background);
    EXPECT_EQ(b->icon_canvas()->colour(), e.icon);
    EXPECT_EQ(background(b->accent_line()), e.accent_line);
    EXPECT_EQ(text_colour(b->text_label()), e.text);
    EXPECT_EQ(b->text_label()->font().bold(), e.bold);
    EXPECT_EQ(b->active_dot()->text(), QString::fromUtf8(e.dot));
}

// The button's y exceeding the previous button's bottom checks both menu order and that no two
// buttons overlap.
TEST_F(SidebarTest, BuildsOneIdleButtonPerMenuEntryWithNoneActive) {
    show();
    const auto entries = menu_items("TR");
    ASSERT_EQ(sidebar->buttons().size(), entries.size());
    int previous_bottom = -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const MenuButton* b = sidebar->buttons()[i];
        EXPECT_EQ(b->page(), entries[i].page);
        EXPECT_EQ(b->text_label()->text().toStdString(), entries[i].label);
        EXPECT_EQ(b->icon_canvas()->glyph().toStdString(), entries[i].icon);
        expect_look(b, MenuButton::Look::idle);
        EXPECT_GT(b->y(), previous_bottom);  // in menu order, top to bottom
        previous_bottom = b->geometry().bottom();
    }
    EXPECT_EQ(sidebar->active_button(), nullptr);
    EXPECT_EQ(bullets(), 0);
    EXPECT_EQ(sidebar->caption()->text(), QStringLiteral("MENU"));
    // Twelve glyphs spell "KROOptimizer", so the logo has drawn its first frame without any clock
    // advance.
    EXPECT_EQ(sidebar->logo()->frame().glyphs.size(), 12u);  // first frame already drawn
}

// Presses land on different child widgets of a button (label, icon, inner frame) and all count,
// while the outer gaps, accent line and dot do not.
TEST_F(SidebarTest, APressMarksExactlyOneButtonAndAsksForItsPageEveryTime) {
    show();
    QSignalSpy pages(sidebar, &Sidebar::pageRequested);
    MenuButton* services = sidebar->button(Page::services);
    MenuButton* privacy = sidebar->button(Page::privacy);

    QTest::mousePress(services->text_label(), Qt::LeftButton);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0][0].value<Page>(), Page::services);
    EXPECT_EQ(bullets(), 1);
    EXPECT_EQ(sidebar->active_button(), services);
    expect_look(services, MenuButton::Look::active);
    QTest::mouseRelease(services->text_label(), Qt::LeftButton);
    EXPECT_EQ(pages.size(), 1);  // the press did it, not the release

    QTest::mousePress(privacy->icon_canvas(), Qt::LeftButton);
    QTest::mouseRelease(privacy->icon_canvas(), Qt::LeftButton);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[1][0].value<Page>(), Page::privacy);
    EXPECT_EQ(bullets(), 1);
    expect_look(services, MenuButton::Look::idle);
    expect_look(privacy, MenuButton::Look::active);

    // The active button again: its page is asked for again, still one bullet.
    QTest::mouseClick(privacy->inner_frame(), Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[2][0].value<Page>(), Page::privacy);
    EXPECT_EQ(bullets(), 1);

    // The gaps above and below belong to the column; the accent line and the
    // bullet take no press either.
    const int bottom_gap = services->height() - 1;
    for (const QPoint at :
         {QPoint(100, 0), QPoint(100, 1), QPoint(100, bottom_gap - 1), QPoint(100, bottom_gap)}) {
        QTest::mouseClick(services, Qt::LeftButton, {}, at);
        EXPECT_EQ(pages.size(), 3) << at.y();
    }
    QTest::mouseClick(privacy->accent_line(), Qt::LeftButton);
    QTest::mouseClick(services->active_dot(), Qt::LeftButton);
    EXPECT_EQ(pages.size(), 3);
    EXPECT_EQ(sidebar->active_button(), privacy);
    QTest::mouseClick(services, Qt::LeftButton, {}, QPoint(100, 2));  // the inner frame's edge
    EXPECT_EQ(pages.size(), 4);
    EXPECT_EQ(sidebar->active_button(), services);
}

// activate() marks a button active without a press; hovering over another button then changes only
// that one.
TEST_F(SidebarTest, HoverComesAndGoesOnOtherButtonsButLeavesTheActiveOneAlone) {
    show();
    MenuButton* home = sidebar->button(Page::actual);
    MenuButton* repair = sidebar->button(Page::repair);
    sidebar->activate(Page::actual);

    point_at(repair->text_label());
    expect_look(repair, MenuButton::Look::hover);
    expect_look(home, MenuButton::Look::active);

    point_at(home->text_label());
    expect_look(repair, MenuButton::Look::idle);
    expect_look(home, MenuButton::Look::active);

    point_at(sidebar->caption());
    expect_look(home, MenuButton::Look::active);
    EXPECT_EQ(bullets(), 1);
}

// The fixture starts in Turkish, as the "TR" entries in the other tests show, so one switch gives
// the "EN" labels and a second one returns to Turkish.
TEST_F(SidebarTest, ALanguageSwitchRelabelsTheMenuInPlaceAndKeepsTheActiveEntry) {
    show();
    sidebar->activate(Page::notify);
    const QString source = sidebar->links()->source_link()->text();
    const QString chat = sidebar->links()->chat_link()->text();
    const QString credit = sidebar->links()->credit()->text();
    const QString tr_notice = footer_notice(Language::tr);

    // Kept as pointers so the switch can be shown to reuse the same button objects instead of
    // rebuilding them.
    const std::vector<MenuButton*> before = sidebar->buttons();
    switch_language();
    const auto entries = menu_items("EN");
    // The same entries, relabelled: nothing was built anew.
    ASSERT_EQ(sidebar->buttons(), before);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(sidebar->buttons()[i]->text_label()->text().toStdString(), entries[i].label);
        expect_look(sidebar->buttons()[i], entries[i].page == Page::notify
                                               ? MenuButton::Look::active
                                               : MenuButton::Look::idle);
    }
    EXPECT_EQ(sidebar->active_button(), sidebar->button(Page::notify));
    EXPECT_EQ(bullets(), 1);
    EXPECT_EQ(sidebar->caption()->text(), QStringLiteral("MENU"));
    EXPECT_EQ(sidebar->links()->source_link()->text(), source);
    EXPECT_EQ(sidebar->links()->chat_link()->text(), chat);
    EXPECT_EQ(sidebar->links()->credit()->text(), credit);
    QString logo;
    for (const SweepGlyph& g : sidebar->logo()->frame().glyphs) logo += g.ch;
    EXPECT_EQ(logo, QStringLiteral("KROOptimizer"));
    // After the first switch the footer's first run no longer holds the Turkish notice; after the
    // second it does again.
    EXPECT_NE(sidebar->footer()->text().runs[0].text, tr_notice);

    switch_language();
    EXPECT_EQ(sidebar->buttons()[0]->text_label()->text().toStdString(), menu_items("TR")[0].label);
    EXPECT_EQ(sidebar->footer()->text().runs[0].text, tr_notice);
}

TEST_F(SidebarTest, LogoAndFooterRepaintOnlyWhatChanged) {
    show();
    SidebarLogo* logo = sidebar->logo();
    test::expect_damage_holds_every_change(
        logo, [logo] { (void)logo->animate_logo(); }, 320);
    SidebarFooter* footer = sidebar->footer();
    test::expect_damage_holds_every_change(
        footer, [footer] { (void)footer->footer_anim(); }, 215);
}

// The sidebar is never shown here, yet 3000 ms of ticks move the logo phase past 1, so the loops
// run on the clock regardless.
TEST_F(SidebarTest, AfterTwoSwitchesOneLogoAndOneFooterLoopRunFromPhaseZero) {
    clock.advance(3000);
    EXPECT_GT(sidebar->logo()->phase(), 1.0);
    switch_language();
    clock.advance(500);
    switch_language();

    // One armed loop each after two switches means no earlier loop survives a rebuild.
    EXPECT_EQ(clock.armed_count("sidebar_logo"), 1);
    EXPECT_EQ(clock.armed_count("sidebar_footer"), 1);
    // Restarted at 0; the first frame, drawn at once, is one step on.
    EXPECT_DOUBLE_EQ(sidebar->logo()->phase(), LOGO_PHASE_STEP);
    EXPECT_DOUBLE_EQ(sidebar->footer()->phase(), FOOTER_PHASE_STEP);
    const SweepFrame first = sweep_frame(logo_text(), sweep_fraction(LOGO_PHASE_STEP));
    EXPECT_DOUBLE_EQ(sidebar->logo()->frame().h, first.h);

    // 28-ms and 35-ms loops: 1 + 2800 / 28 and 1 + 2800 / 35 ticks.
    const long long logo_before = sidebar->logo()->loop().tick_count();
    const long long footer_before = sidebar->footer()->loop().tick_count();
    clock.advance(2800);
    // A tolerance of one tick allows for where the advance starts and ends relative to the loop's
    // schedule.
    EXPECT_NEAR(static_cast<double>(sidebar->logo()->loop().tick_count() - logo_before), 100, 1);
    EXPECT_NEAR(static_cast<double>(sidebar->footer()->loop().tick_count() - footer_before), 80, 1);
    // The restart's immediate first frame plus about 100 ticks gives 101 steps, with two steps of
    // slack.
    EXPECT_NEAR(sidebar->logo()->phase(), 101 * LOGO_PHASE_STEP, 2 * LOGO_PHASE_STEP);
}

// The first CPU reading is taken during show(), and the label shows dashes until a second reading
// gives a difference.
TEST_F(SidebarTest, TheCpuFigureComesFromTwoReadingsTakenOnTheClockWithoutWaiting) {
    show();
    const FrameClock::Ms t0 = clock.now();
    ASSERT_EQ(load->cpu_at, std::vector<FrameClock::Ms>{t0});
    EXPECT_EQ(sidebar->meters()->cpu_label()->text(), QStringLiteral("--%"));

    // At 99 ms the second reading is not yet due.
    clock.advance(METER_SAMPLE_MS - 1);
    EXPECT_EQ(load->cpu_at.size(), 1u);
    EXPECT_EQ(sidebar->meters()->cpu_label()->text(), QStringLiteral("--%"));

    const FrameClock::Ms frame = clock.frame_interval();
    // Advancing one frame past the 100 ms mark guarantees a frame ran after the reading fell due.
    clock.advance(frame + 1);
    ASSERT_EQ(load->cpu_at.size(), 2u);
    // The second reading comes with the first frame from 100 ms on.
    EXPECT_GE(load->cpu_at[1] - t0, METER_SAMPLE_MS);
    EXPECT_LE(load->cpu_at[1] - t0, METER_SAMPLE_MS + frame);
    EXPECT_EQ(load->memory_at, std::vector<FrameClock::Ms>{load->cpu_at[1]});
    EXPECT_EQ(sidebar->meters()->cpu_label()->text(), QStringLiteral("50%"));  // 50.5, half to even
    EXPECT_EQ(text_colour(sidebar->meters()->cpu_label()), TEXT_DIM);
    EXPECT_EQ(sidebar->meters()->ram_label()->text(), QStringLiteral("100%"));
    EXPECT_EQ(text_colour(sidebar->meters()->ram_label()), ACCENT);
    // On a 200-px track: 200 × 0.505 = 101 px for the CPU and 200 × 1.0 = 200 px for the memory.
    EXPECT_EQ(sidebar->meters()->cpu_bar()->width(), 101);
    EXPECT_EQ(sidebar->meters()->ram_bar()->width(), 200);

    // The next refresh starts 2000 ms after the one before wrote its values.
    clock.advance(METER_REFRESH_MS - 2 * frame);
    EXPECT_EQ(load->cpu_at.size(), 2u);
    clock.advance(3 * frame);
    ASSERT_EQ(load->cpu_at.size(), 3u);
    EXPECT_GE(load->cpu_at[2] - t0, METER_SAMPLE_MS + METER_REFRESH_MS);
    EXPECT_LE(load->cpu_at[2] - t0, METER_SAMPLE_MS + METER_REFRESH_MS + frame);
}

// Checks that a blocked event loop does not let both readings of a refresh run together, which
// would leave no time between them for a difference.
TEST_F(SidebarTest, AfterAStallTheSecondCpuReadingStillComes100MsAfterTheFirst) {
    show();
    clock.advance(first_values());
    ASSERT_EQ(load->cpu_at.size(), 2u);
    // The event loop is blocked across the next refresh's first reading and
    // past the time its second one was due.
    clock.skip(METER_REFRESH_MS + METER_SAMPLE_MS + 50);
    // A single millisecond after the skip is enough for the overdue first reading to run.
    clock.advance(1);
    ASSERT_EQ(load->cpu_at.size(), 3u) << "the late first reading runs at once";
    EXPECT_EQ(load->memory_at.size(), 1u) << "but not the second one with it";
    clock.advance(METER_SAMPLE_MS + clock.frame_interval());
    ASSERT_EQ(load->cpu_at.size(), 4u);
    EXPECT_GE(load->cpu_at[3] - load->cpu_at[2], METER_SAMPLE_MS);
    EXPECT_LE(load->cpu_at[3] - load->cpu_at[2], METER_SAMPLE_MS + clock.frame_interval());
    EXPECT_EQ(load->memory_at.back(), load->cpu_at[3]);
}

// Switching at 70-ms and 1000-ms intervals lands rebuilds both between and outside the two
// readings of a refresh.
TEST_F(SidebarTest, TenSwitchesLeaveOneMeterCycleRefreshingEvery2100Ms) {
    show();
    clock.advance(50);  // between the two readings of the first refresh
    for (int i = 0; i < 10; ++i) {
        switch_language();
        clock.advance(i % 2 == 0 ? 70 : 1000);
        EXPECT_EQ(clock.armed_count("sidebar_meters"), 1) << i;
    }
    const std::size_t written = load->memory_at.size();
    // 21 000 ms divided by 2100 ms (a 2000-ms wait plus the 100-ms sample) gives about ten
    // refreshes.
    clock.advance(21'000);
    // A second cycle would double the count and crowd the intervals.
    EXPECT_NEAR(static_cast<double>(load->memory_at.size() - written), 10.0, 1.0);
    for (std::size_t i = 1; i < load->memory_at.size(); ++i) {
        EXPECT_NEAR(static_cast<double>(load->memory_at[i] - load->memory_at[i - 1]),
                    METER_REFRESH_MS + METER_SAMPLE_MS, clock.frame_interval())
            << i;
    }
    // Two readings a refresh, never more.
    EXPECT_LE(load->cpu_at.size(), 2 * load->memory_at.size() + 1);
    EXPECT_GE(load->cpu_at.size(), 2 * load->memory_at.size());
}

// After a switch the meters start over: dashes in the dim colour and zero-width bars at the
// track's origin, until a refresh writes values again.
TEST_F(SidebarTest, ALanguageSwitchShowsDashesAndEmptyBarsUntilTheNextRefresh) {
    show();
    clock.advance(first_values());
    ASSERT_EQ(sidebar->meters()->cpu_bar()->width(), 101);

    switch_language();
    const SystemMeters* m = sidebar->meters();
    for (const QLabel* l : {m->cpu_label(), m->ram_label()}) {
        EXPECT_EQ(l->text(), QStringLiteral("--%"));
        EXPECT_EQ(text_colour(l), TEXT_DIM);
    }
    EXPECT_EQ(m->cpu_bar()->width(), 0);
    EXPECT_EQ(m->ram_bar()->width(), 0);
    EXPECT_EQ(m->cpu_bar()->pos(), QPoint(0, 0));

    clock.advance(METER_REFRESH_MS + first_values());
    EXPECT_EQ(m->cpu_label()->text(), QStringLiteral("50%"));
    EXPECT_EQ(m->cpu_bar()->width(), 101);
    EXPECT_EQ(m->ram_bar()->width(), 200);
}

// Calls _update_sys directly to check formatting and bar sizes on the 200-px track without going
// through the readings.
TEST_F(SidebarTest, RowsFormatTheUnroundedValueAndSizeBothBarsFromTheCpuTrack) {
    show();
    SystemMeters* m = sidebar->meters();
    ASSERT_EQ(m->track_width(), 200);  // 220 less the block's 10-px margins
    const struct {
        double cpu;
        double ram;
        const char* cpu_text;
        Rgb cpu_colour;
        const char* ram_text;
        Rgb ram_colour;
        int cpu_bar;
        int ram_bar;
    } table[] = {
        {70.0, 70.4, "70%", TEXT_DIM, "70%", ACCENT, 140, 140},
        {100.0, 0.0, "100%", ACCENT, "0%", TEXT_DIM, 200, 0},
        {50.5, 12.5, "50%", TEXT_DIM, "12%", TEXT_DIM, 101, 25},
    };
    for (const auto& row : table) {
        sidebar->_update_sys(row.cpu, row.ram);
        EXPECT_EQ(m->cpu_label()->text(), QString::fromLatin1(row.cpu_text));
        EXPECT_EQ(text_colour(m->cpu_label()), row.cpu_colour);
        EXPECT_EQ(m->ram_label()->text(), QString::fromLatin1(row.ram_text));
        EXPECT_EQ(text_colour(m->ram_label()), row.ram_colour);
        EXPECT_EQ(m->cpu_bar()->geometry(), QRect(0, 0, row.cpu_bar, 4)) << row.cpu;
        EXPECT_EQ(m->ram_bar()->geometry(), QRect(0, 0, row.ram_bar, 4)) << row.ram;
    }
}

// Without show() the track has no laid-out width, so values are written but both bars keep a width
// of 0.
TEST_F(SidebarTest, BarsStayEmptyUntilTheTrackIsLaidOut) {
    // Not shown: the first refresh writes the values and leaves the bars.
    clock.advance(first_values());
    EXPECT_EQ(sidebar->meters()->cpu_label()->text(), QStringLiteral("50%"));
    EXPECT_EQ(sidebar->meters()->cpu_bar()->width(), 0);
    EXPECT_EQ(sidebar->meters()->ram_bar()->width(), 0);
}

// A press on a link emits linkActivated with its URL; the release adds nothing, and no page
// request or active-button change follows.
TEST_F(SidebarTest, ALinkPressOpensItsAddressOnceAndChangesNothingElse) {
    show();
    sidebar->activate(Page::repair);
    QSignalSpy links(sidebar, &Sidebar::linkActivated);
    QSignalSpy pages(sidebar, &Sidebar::pageRequested);
    const QString label = sidebar->button(Page::repair)->text_label()->text();

    QTest::mousePress(sidebar->links()->source_link(), Qt::LeftButton);
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0][0].toUrl(), QUrl(QString::fromLatin1(SOURCE_URL)));
    QTest::mouseRelease(sidebar->links()->source_link(), Qt::LeftButton);
    QTest::mouseClick(sidebar->links()->chat_link(), Qt::LeftButton);
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[1][0].toUrl(), QUrl(QString::fromLatin1(CHAT_URL)));

    EXPECT_EQ(pages.size(), 0);
    EXPECT_EQ(sidebar->active_button(), sidebar->button(Page::repair));
    EXPECT_EQ(bullets(), 1);
    EXPECT_EQ(sidebar->button(Page::repair)->text_label()->text(), label);
}

// The idle link colour is checked as well, so the colour restored after the pointer leaves is
// known to be the original one.
TEST_F(SidebarTest, ALinkTurnsAccentUnderThePointer) {
    show();
    LinkLabel* link = sidebar->links()->chat_link();
    const Rgb idle = text_colour(link);
    EXPECT_EQ(idle, parse_hex("#3a4a5a"));
    point_at(link);
    EXPECT_EQ(text_colour(link), ACCENT);
    point_at(sidebar->caption());
    EXPECT_EQ(text_colour(link), idle);
    EXPECT_EQ(text_colour(sidebar->links()->credit()), ACCENT);
    EXPECT_TRUE(sidebar->links()->credit()->font().italic());
}

TEST_F(SidebarTest, AShortColumnScrollsTheMenuEntriesAndKeepsEverythingElseInPlace) {
    const int top = sidebar->top_group_height();
    const int bottom = sidebar->bottom_group_height();
    const int natural = sidebar->system_frame()->sizeHint().height();
    const int head = sidebar->menu_view()->y();
    const MenuButton* first = sidebar->buttons().front();
    const MenuButton* last = sidebar->buttons().back();
    const int entry = first->sizeHint().height();

    show(top + bottom + 30);  // tall enough: a gap between the two groups
    EXPECT_FALSE(sidebar->menu_scrolls());
    EXPECT_FALSE(sidebar->scroll_menu(1));
    EXPECT_EQ(sidebar->menu_offset(), 0);
    EXPECT_EQ(sidebar->system_view()->height(), natural);
    EXPECT_EQ(sidebar->system_view()->geometry().bottom() + 1, sidebar->footer()->y());
    EXPECT_EQ(sidebar->footer()->geometry().bottom() + 1 + 2, sidebar->height());
    // The last button's bottom edge sits exactly at top_group_height(), so that height ends with
    // the last entry.
    EXPECT_EQ(last->mapTo(sidebar, QPoint(0, last->height())).y(), top);

    // Three entries short: the entries' view shrinks, the block stays whole.
    show(top + bottom - 3 * entry);
    EXPECT_TRUE(sidebar->menu_scrolls());
    EXPECT_EQ(sidebar->system_view()->geometry(),
              QRect(0, top - 3 * entry, SIDEBAR_WIDTH, natural));
    EXPECT_EQ(sidebar->menu_view()->geometry(),
              QRect(0, head, SIDEBAR_WIDTH, top - 3 * entry - head));
    const QRect logo = sidebar->logo()->geometry();
    const QRect block = sidebar->system_view()->geometry();
    // Scrolling moves the entries alone, an entry a step, and stops at the
    // last one.
    const struct {
        // Each unit scrolls one entry; offsets are clamped to the range from 0 to 3 × entry, as
        // the −5 and 10 steps show.
        int units, offset;
    } steps[] = {{1, entry}, {-5, 0}, {2, 2 * entry}, {10, 3 * entry}, {-1, 2 * entry}};
    for (const auto& step : steps) {
        EXPECT_TRUE(sidebar->scroll_menu(step.units));
        EXPECT_EQ(sidebar->menu_offset(), step.offset) << step.units;
        EXPECT_EQ(first->mapTo(sidebar->menu_view(), QPoint(0, 0)).y(), -step.offset);
        EXPECT_EQ(sidebar->logo()->geometry(), logo);
        EXPECT_EQ(sidebar->system_view()->geometry(), block);
    }
    // At the greatest offset the last entry's bottom meets the view's bottom edge exactly.
    sidebar->scroll_menu(10);
    EXPECT_EQ(last->mapTo(sidebar->menu_view(), QPoint(0, last->height())).y(),
              sidebar->menu_view()->height());
    // An entry out of view is brought in with as little scrolling as shows it.
    sidebar->show_entry(first->page());
    EXPECT_EQ(sidebar->menu_offset(), 0);
    sidebar->show_entry(last->page());
    EXPECT_EQ(sidebar->menu_offset(), 3 * entry);
    sidebar->show_entry(sidebar->buttons()[2]->page());
    EXPECT_EQ(sidebar->menu_offset(), 2 * entry);
    sidebar->show_entry(sidebar->buttons()[3]->page());  // already whole: stays
    EXPECT_EQ(sidebar->menu_offset(), 2 * entry);
    sidebar->scroll_menu(10);
    // Taller again, the offset shrinks with the room it needs.
    show(top + bottom - entry);
    EXPECT_EQ(sidebar->menu_offset(), entry);
    show(top + bottom);
    EXPECT_EQ(sidebar->menu_offset(), 0);

    // Too short even for the logo and the block: the block is cut from below.
    show(head + FOOTER_CANVAS_HEIGHT + 2 + 40);
    EXPECT_EQ(sidebar->menu_view()->height(), 0);
    EXPECT_EQ(sidebar->system_view()->geometry(), QRect(0, head, SIDEBAR_WIDTH, 40));
    EXPECT_EQ(sidebar->system_frame()->geometry(), QRect(0, 0, SIDEBAR_WIDTH, natural));
    EXPECT_LT(sidebar->meters()->mapTo(sidebar->system_view(), QPoint(0, 0)).y(), 40);
    EXPECT_GE(sidebar->links()->mapTo(sidebar->system_view(), QPoint(0, 0)).y(), 40);
}

// Clicks each entry's centre through the window at the height window_geometry picks, so every
// entry must lie inside the column.
TEST_F(SidebarTest, AtTheMendedWindowHeightEveryEntryIsReachableWithTheMouse) {
    // Title bar and its line above the column: 57 px.
    constexpr int ABOVE = 57;
    const int needed = ABOVE + sidebar->sizeHint().height();
    // 65 % of 768 would leave 442 px: the lower buttons and the meters would be cut.
    ASSERT_GT(sidebar->top_group_height(), 499 - ABOVE);
    const QRect g = window_geometry({1366, 768}, {0, 0, 1366, 728}, needed);
    show(g.height() - ABOVE);
    EXPECT_FALSE(sidebar->menu_scrolls());

    QSignalSpy pages(sidebar, &Sidebar::pageRequested);
    for (MenuButton* b : sidebar->buttons()) {
        const QPoint centre = b->mapTo(sidebar, b->rect().center());
        // Checks that the whole button, not just its centre, fits above the column's bottom.
        ASSERT_LE(b->mapTo(sidebar, QPoint(0, b->height())).y(), sidebar->height());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                          sidebar->mapTo(&window, centre));
    }
    ASSERT_EQ(pages.size(), static_cast<qsizetype>(sidebar->buttons().size()));
    const auto entries = menu_items("TR");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(pages[static_cast<qsizetype>(i)][0].value<Page>(), entries[i].page);
    }
    // The clicks go in menu order, so the last one leaves the last button active.
    EXPECT_EQ(sidebar->active_button(), sidebar->buttons().back());
}

// Called before show(); after stop(), switching language neither re-arms the logo loop nor
// restarts it, leaving its phase at 0.
TEST_F(SidebarTest, StopEndsTheLogoForGoodAndLeavesTheRestRunning) {
    sidebar->stop();
    EXPECT_EQ(clock.armed_count("sidebar_logo"), 0);
    const double phase = sidebar->logo()->phase();
    clock.advance(1000);
    EXPECT_EQ(sidebar->logo()->phase(), phase);
    switch_language();
    EXPECT_EQ(clock.armed_count("sidebar_logo"), 0);
    EXPECT_EQ(sidebar->logo()->phase(), 0.0);
    EXPECT_EQ(clock.armed_count("sidebar_footer"), 1);
    EXPECT_EQ(clock.armed_count("sidebar_meters"), 1);
}

// A failed reading disarms the meter cycle and leaves the last values on screen; the rebuild on a
// language switch arms it again and takes a first reading at once.
TEST_F(SidebarTest, AFailedReadingEndsTheCycleAndTheNextBuildStartsItAgain) {
    show();
    clock.advance(first_values());
    ASSERT_EQ(sidebar->meters()->cpu_label()->text(), QStringLiteral("50%"));
    load->fail = true;
    clock.advance(METER_REFRESH_MS);
    EXPECT_FALSE(sidebar->meter_cycle().is_armed());
    EXPECT_EQ(sidebar->meters()->cpu_label()->text(),
              QStringLiteral("50%"));  // keeps what it showed

    load->fail = false;
    const std::size_t readings = load->cpu_at.size();
    switch_language();
    EXPECT_TRUE(sidebar->meter_cycle().is_armed());
    EXPECT_EQ(load->cpu_at.size(), readings + 1);  // at once
    clock.advance(first_values());
    EXPECT_EQ(sidebar->meters()->cpu_label()->text(), QStringLiteral("50%"));
}

}  // namespace
}  // namespace kro::ui
