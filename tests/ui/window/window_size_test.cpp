// The window on common screens and scales: how big it is, where it sits, what
// of the sidebar shows, and where the wheel goes; also minimising and the
// rounded outline following the window's size and screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>

#include "main_window_fixture.h"
#include "ui/window/frame/content_area.h"
#include "ui/window/sidebar/menu_button.h"
#include "ui/window/sidebar/sidebar.h"
#include "ui/window/sidebar/sidebar_footer.h"
#include "ui/window/sidebar/sidebar_links.h"
#include "ui/window/sidebar/sidebar_logo.h"
#include "ui/window/sidebar/system_meters.h"

namespace kro::ui {
namespace {

// A screen of `physical` pixels at `scale` as Qt gives it to the program, in
// logical pixels, with a taskbar `taskbar` physical pixels high at the bottom.
struct Screen {
    const char* name;
    QSize size;
    QRect available;
};

Screen scaled(const char* name, QSize physical, double scale, int taskbar = 48) {
    const QSize size(static_cast<int>(std::lround(physical.width() / scale)),
                     static_cast<int>(std::lround(physical.height() / scale)));
    const int bar = static_cast<int>(std::lround(taskbar / scale));
    return {name, size, QRect(0, 0, size.width(), size.height() - bar)};
}

// Whether all of `w` shows: inside each of its ancestors up to the window.
bool fully_shown(const QWidget* w) {
    if (!w->isVisible()) return false;
    const QWidget* window = w->window();
    const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
        if (!QRect(p->mapTo(window, QPoint(0, 0)), p->size()).contains(r)) return false;
        if (p == window) break;
    }
    return true;
}

class WindowSize : public test::MainWindowFixture<> {
  protected:
    void open(QSize screen, QRect available) {
        test::WindowOptions options;
        options.screen = screen;
        options.available = available;
        options.show = false;
        window = open_window(std::move(options));
        // No rights notice, whoever runs the tests: it has tests of its own.
        window->set_rights({true, R"(PC\ayse)", R"(PC\ayse)"});
        window->show();
        QCoreApplication::processEvents();
    }

    // The height that shows the whole sidebar, worked out from the widgets.
    int whole_sidebar_height() const {
        return window->sidebar()->mapTo(window, QPoint(0, 0)).y() +
               window->sidebar()->top_group_height() + window->sidebar()->bottom_group_height();
    }

    // A page much taller than any window, so the content can always scroll.
    void show_tall_page() {
        auto* block = new QWidget(window->content()->page_parent());
        block->setFixedHeight(3000);
        window->content()->show_page(block);
        QCoreApplication::processEvents();
    }

    // A wheel notch towards the user over `at` (window coordinates), handed
    // to the widget under it as Qt would.
    void wheel_down(QPoint at) {
        QWidget* target = window->childAt(at);
        ASSERT_NE(target, nullptr);
        const QPointF local = target->mapFrom(window, at);
        QWheelEvent e(local, window->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
    }
    QPoint centre_of(const QWidget* w) const { return w->mapTo(window, w->rect().center()); }

    KROOptimizer* window = nullptr;
};

TEST_F(WindowSize, OnCommonScreensAndScalesTheWholeSidebarShowsOrOnlyTheMenuScrolls) {
    const Screen screens[] = {
        scaled("1920x1080", {1920, 1080}, 1.0),
        scaled("1366x768", {1366, 768}, 1.0),
        scaled("1280x720", {1280, 720}, 1.0),
        scaled("1280x800", {1280, 800}, 1.0),
        scaled("1920x1080 at 125 %", {1920, 1080}, 1.25),
        scaled("1920x1080 at 150 %", {1920, 1080}, 1.5),
        scaled("1920x1080 at 175 %", {1920, 1080}, 1.75),
        scaled("1920x1080 at 200 %", {1920, 1080}, 2.0),
        // A taskbar that grows with the scale (48 px in the program's pixels).
        scaled("1920x1080 at 200 %, taskbar scaled", {1920, 1080}, 2.0, 96),
    };
    // The logical sizes the scales give, as Windows reports them.
    ASSERT_EQ(screens[4].size, QSize(1536, 864));
    ASSERT_EQ(screens[6].size, QSize(1097, 617));
    ASSERT_EQ(screens[7].available, QRect(0, 0, 960, 516));

    int scrolled = 0;
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        open(s.size, s.available);
        const QRect g = window->geometry();
        Sidebar* sidebar = window->sidebar();

        // Within the available area, centred there.
        EXPECT_TRUE(s.available.contains(g))
            << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
        const int left = g.left() - s.available.left();
        const int right = s.available.right() - g.right();
        const int top = g.top() - s.available.top();
        const int bottom = s.available.bottom() - g.bottom();
        EXPECT_LE(std::abs(left - right), 1);
        EXPECT_LE(std::abs(top - bottom), 1);
        // At least 55 % x 65 % of the screen, as wide, and taller only as far
        // as the sidebar needs.
        EXPECT_EQ(g.width(), static_cast<int>(s.size.width() * 0.55));
        const int start = static_cast<int>(s.size.height() * 0.65);
        const int whole = whole_sidebar_height();
        EXPECT_EQ(g.height(), std::min(std::max(start, whole), s.available.height()));

        // The meters, the links and the footer always show whole.
        EXPECT_TRUE(fully_shown(sidebar->meters()));
        EXPECT_TRUE(fully_shown(sidebar->links()));
        EXPECT_TRUE(fully_shown(sidebar->footer()));
        EXPECT_TRUE(fully_shown(sidebar->logo()));

        // The menu scrolls only when the area is too low for all of it.
        const bool must_scroll = whole > s.available.height();
        ASSERT_EQ(sidebar->menu_scrolls(), must_scroll);
        const std::vector<MenuButton*>& buttons = sidebar->buttons();
        if (!must_scroll) {
            for (const MenuButton* b : buttons) EXPECT_TRUE(fully_shown(b));
        } else {
            ++scrolled;
            EXPECT_TRUE(fully_shown(buttons.front()));
            EXPECT_FALSE(fully_shown(buttons.back()));
        }

        // The wheel over the menu moves it (an entry a notch) when it
        // scrolls, and the content otherwise; over the content, the content.
        show_tall_page();
        const QRect meters_before(sidebar->meters()->mapTo(window, QPoint(0, 0)),
                                  sidebar->meters()->size());
        const int content_before = window->content()->scroll_position();
        wheel_down(centre_of(sidebar->menu_view()));
        if (must_scroll) {
            // An entry, or as far as the menu is short of room.
            EXPECT_EQ(sidebar->menu_offset(),
                      std::min(buttons.front()->height(), whole - g.height()));
            EXPECT_EQ(window->content()->scroll_position(), content_before);
        } else {
            EXPECT_EQ(sidebar->menu_offset(), 0);
            EXPECT_GT(window->content()->scroll_position(), content_before);
        }
        const int content_middle = window->content()->scroll_position();
        const int menu_middle = sidebar->menu_offset();
        wheel_down(centre_of(window->content()));
        EXPECT_GT(window->content()->scroll_position(), content_middle);
        EXPECT_EQ(sidebar->menu_offset(), menu_middle);

        // Scrolled to its end, the menu shows its last entry; nothing else
        // of the sidebar has moved.
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            wheel_down(centre_of(sidebar->menu_view()));
        }
        EXPECT_TRUE(fully_shown(buttons.back()));
        EXPECT_EQ(QRect(sidebar->meters()->mapTo(window, QPoint(0, 0)), sidebar->meters()->size()),
                  meters_before);
        EXPECT_TRUE(fully_shown(sidebar->links()));
    }
    // The table holds both kinds of screen.
    EXPECT_GT(scrolled, 0);
    EXPECT_LT(scrolled, static_cast<int>(std::size(screens)));
}

TEST_F(WindowSize, TheMenuKeepsItsPlaceAcrossALanguageSwitch) {
    const Screen s = scaled("200 %", {1920, 1080}, 2.0);
    open(s.size, s.available);
    Sidebar* sidebar = window->sidebar();
    ASSERT_TRUE(sidebar->menu_scrolls());
    wheel_down(centre_of(sidebar->menu_view()));
    const int offset = sidebar->menu_offset();
    ASSERT_GT(offset, 0);
    window->_toggle_lang();
    test::flush_deletes();
    QCoreApplication::processEvents();
    EXPECT_EQ(sidebar->menu_offset(), offset);
    EXPECT_EQ(sidebar->buttons().front()->mapTo(sidebar->menu_view(), QPoint(0, 0)).y(), -offset);
}

TEST_F(WindowSize, AMenuEntryReachedByTheKeyboardScrollsIntoView) {
    const Screen s = scaled("200 %", {1920, 1080}, 2.0);
    open(s.size, s.available);
    Sidebar* sidebar = window->sidebar();
    ASSERT_TRUE(sidebar->menu_scrolls());
    const QWidget* view = sidebar->menu_view();
    const auto shown = [view](const QWidget* b) {
        return view->rect().contains(QRect(b->mapTo(view, QPoint(0, 0)), b->size()));
    };
    const auto& buttons = sidebar->buttons();
    ASSERT_FALSE(shown(buttons.back()));
    buttons.front()->setFocus(Qt::TabFocusReason);
    for (std::size_t i = 1; i < buttons.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        ASSERT_EQ(QApplication::focusWidget(), buttons[i]);
        EXPECT_TRUE(shown(buttons[i])) << i;
    }
    EXPECT_GT(sidebar->menu_offset(), 0);
    for (std::size_t i = buttons.size() - 1; i-- > 0;) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        EXPECT_TRUE(shown(buttons[i])) << i;
    }
    EXPECT_EQ(sidebar->menu_offset(), 0);
}

TEST_F(WindowSize, ItCanBeMinimisedAndRestored) {
    open({1920, 1080}, {0, 0, 1920, 1032});
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    // A frameless window needs both for its taskbar button, its system menu
    // and Win+Down to minimise it.
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    // Its size is its own: nothing maximises it.
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_TRUE(window->windowHandle()->flags().testFlag(Qt::WindowMinimizeButtonHint));

    const QRect placed = window->geometry();
    window->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isMinimized());
    window->showNormal();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(window->geometry(), placed);
}

TEST_F(WindowSize, TheOutlineFollowsTheWindowOnceSetAndIsSetAgainOnAnotherScreen) {
    open({1920, 1080}, {0, 0, 1920, 1032});
    const auto rounded = [this] {
        // The window's size, its corners cut, its edges between them kept.
        const QRegion m = window->mask();
        const QRect r = window->rect();
        const QRect b = m.boundingRect();
        return r.contains(b) && b.width() >= r.width() - 1 && b.height() >= r.height() - 1 &&
               !m.contains(r.topLeft()) && !m.contains(r.bottomRight()) && m.contains(r.center()) &&
               m.contains(QPoint(r.width() / 2, 0)) && m.contains(QPoint(0, r.height() / 2));
    };
    ASSERT_NE(window->windowHandle(), nullptr);
    QScreen* screen = window->windowHandle()->screen();

    // Before the outline is first set (100 ms in), a new screen sets nothing.
    emit window->windowHandle()->screenChanged(screen);
    EXPECT_TRUE(window->mask().isEmpty());

    window->apply_rounded_corners();
    EXPECT_TRUE(rounded());
    // The system's outline would be in the old screen's pixels: a new screen
    // sets it again.
    window->clearMask();
    emit window->windowHandle()->screenChanged(screen);
    EXPECT_TRUE(rounded());
    // As does Qt's screen-change event to the window's widgets.
    window->clearMask();
    QEvent scale_changed(QEvent::ScreenChangeInternal);
    QApplication::sendEvent(window, &scale_changed);
    EXPECT_TRUE(rounded());
    // And a new size.
    window->resize(window->width() - 40, window->height() + 30);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rounded());
}

}  // namespace
}  // namespace kro::ui
