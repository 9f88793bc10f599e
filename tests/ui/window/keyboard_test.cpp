/*
 * Drives the main window with key presses only, as a keyboard user would, and checks where the
 * focus lands and what the model records. Each test starts from a fixture that opens an activated
 * window for an elevated user, so the focus begins on the page's first card. The key helper sends
 * each key to the widget holding the window's focus, or to the window when none does. The expected
 * Tab ring is rebuilt from the window's parts: the page's cards in order, then the stops that
 * follow them, then back round to the first card.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "recording_runner.h"
#include "ui/pages/option_card.h"
#include "ui/style/palette.h"
#include "ui/toolkit/flat_button.h"
#include "ui/toolkit/focus_cue.h"
#include "ui/window/bottom_bar/action_bar.h"
#include "ui/window/bottom_bar/notice_strip.h"
#include "ui/window/boxes/dialogs.h"
#include "ui/window/frame/content_area.h"
#include "ui/window/kro_optimizer.h"
#include "ui/window/sidebar/sidebar.h"
#include "ui/window/sidebar/sidebar_links.h"
#include "ui/window/title_bar/title_bar.h"
#include "ui/window/title_bar/title_canvas.h"
#include "ui_testing.h"

namespace kro::ui {
namespace {

using kro::platform::RightsFacts;
using kro::test::close_all_boxes;
using kro::test::flush_deletes;
using kro::test::top_level;

// The two rights records differ only in the elevation flag. Switching between them shows or hides
// the notice strip, which the Tab-ring test relies on.
const RightsFacts ELEVATED{true, R"(PC\ayse)", R"(PC\ayse)"};
const RightsFacts NOT_ELEVATED{false, R"(PC\ayse)", R"(PC\ayse)"};

// Drops alpha so that a grabbed pixel can be compared with palette constants such as ACCENT_GLOW.
Rgb rgb(QColor c) {
    return {c.red(), c.green(), c.blue()};
}

// The window is shown and activated so that it holds the keyboard focus from the start. Tests
// expect the first card to be focused without touching it.
class Keyboard : public test::MainWindowFixture<> {
  protected:
    void SetUp() override {
        test::WindowOptions options;
        // Elevated rights keep the notice strip hidden, so by default the ring has no restart
        // link.
        options.setup.rights = ELEVATED;
        // Without activation the window would have no focus widget, and key() would send every key
        // to the window itself.
        options.activate = true;
        open_window(std::move(options));
    }

    // The key goes where the keyboard's focus is, as the system sends it.
    static void key(QWidget* window, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* to = window->focusWidget() != nullptr ? window->focusWidget() : window;
        QTest::keyClick(to, k, mods);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) const {
        key(w.data(), k, mods);
    }
    void tab() const { key(Qt::Key_Tab); }
    void back_tab() const { key(Qt::Key_Tab, Qt::ShiftModifier); }
    [[nodiscard]] QWidget* focused() const { return w->focusWidget(); }
    // Asks the window on each call, so the result follows the page that is currently shown.
    [[nodiscard]] std::vector<OptionCard*> cards() const { return w->page_cards(); }

    // Every stop after the cards, as the window is laid out.
    [[nodiscard]] std::vector<QWidget*> stops_after_cards(bool with_link) const {
        std::vector<QWidget*> stops;
        // The restart link comes right after the cards, and it is in the ring only while the
        // notice strip is shown.
        if (with_link) stops.push_back(w->notice_strip()->restart_link());
        stops.push_back(w->action_bar()->apply_btn());
        stops.push_back(w->action_bar()->undo_btn());
        // After the action bar the ring leaves the content for the title bar: its two canvas
        // links, then the language and close buttons.
        stops.push_back(w->title_bar()->title_canvas()->source_link());
        stops.push_back(w->title_bar()->title_canvas()->chat_link());
        stops.push_back(w->title_bar()->lang_button());
        stops.push_back(w->title_bar()->close_button());
        // The whole sidebar menu is a single stop, its first entry, followed by the sidebar's two
        // links.
        stops.push_back(w->sidebar()->buttons().front());
        stops.push_back(w->sidebar()->links()->source_link());
        stops.push_back(w->sidebar()->links()->chat_link());
        return stops;
    }
};

// Space switches the focused card on, and Tab moves to the next card without changing it. The
// third card stays off, so exactly two changes are pending.
TEST_F(Keyboard, AFreshWindowAnswersSpaceThenTabAndSpaceBySwitchingTheFirstTwoCardsOn) {
    ASSERT_GE(cards().size(), 2u);
    EXPECT_EQ(focused(), cards()[0]) << "the window opens on the page's first card";
    key(Qt::Key_Space);
    tab();
    EXPECT_EQ(focused(), cards()[1]);
    key(Qt::Key_Space);
    EXPECT_TRUE(cards()[0]->state().on);
    EXPECT_TRUE(cards()[1]->state().on);
    EXPECT_FALSE(cards()[2]->state().on);
    EXPECT_EQ(w->model().pending_count(), 2u);
}

// Return and keypad Enter act as Space does. Enter carries KeypadModifier, as the system sends it
// from the keypad.
TEST_F(Keyboard, SpaceReturnAndEnterSwitchTheFocusedCardBothWays) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } presses[] = {{Qt::Key_Space, Qt::NoModifier},
                   {Qt::Key_Return, Qt::NoModifier},
                   {Qt::Key_Enter, Qt::KeypadModifier}};
    // Every press flips the same first card, so across the three presses the pending count goes 1,
    // 0, 1.
    for (const auto& press : presses) {
        OptionCard* card = cards()[0];
        const bool before = card->state().on;
        key(press.key, press.mods);
        EXPECT_NE(card->state().on, before) << press.key;
        EXPECT_EQ(w->model().pending_count(), card->state().on ? 1u : 0u) << press.key;
    }
}

TEST_F(Keyboard, TabAndShiftTabGoRoundOneRingWithAndWithoutTheNotice) {
    // Apply and Undo both live: one change applied, another selected.
    key(Qt::Key_Space);
    // Applying the first change makes Undo live. The Space on the second card then adds a pending
    // change, which makes Apply live too. Both buttons must be enabled to be stops in the ring.
    w->model().apply();
    tab();
    key(Qt::Key_Space);
    ASSERT_TRUE(w->action_bar()->apply_btn()->isEnabled());
    ASSERT_TRUE(w->action_bar()->undo_btn()->isEnabled());

    for (const bool with_notice : {false, true}) {
        SCOPED_TRACE(with_notice ? "notice shown" : "no notice");
        // Without elevation the notice strip appears. A restarter is given only in that case and
        // cleared in the other.
        w->set_rights(with_notice ? NOT_ELEVATED : ELEVATED);
        w->set_restarter(with_notice ? std::function<bool()>([] { return false; }) : nullptr);
        ASSERT_EQ(w->notice_strip()->isVisible(), with_notice);

        const std::vector<OptionCard*> page = cards();
        // Expected ring: every card in page order, then the stops after the cards, then the first
        // card again to show that the ring closes.
        std::vector<QWidget*> ring(page.begin(), page.end());
        for (QWidget* stop : stops_after_cards(with_notice)) ring.push_back(stop);
        ring.push_back(cards()[0]);  // and round

        // Each pass starts from the first card, wherever the earlier keys left the focus.
        cards()[0]->setFocus(Qt::OtherFocusReason);
        for (std::size_t i = 1; i < ring.size(); ++i) {
            tab();
            ASSERT_EQ(focused(), ring[i]) << "forward, stop " << i;
        }
        // Counts i down from size − 2 to 0, so Shift+Tab walks the same stops in reverse. For
        // example, a ring of 5 entries is checked at i = 3, 2, 1, 0 and ends on the first card.
        for (std::size_t i = ring.size() - 1; i-- > 0;) {
            back_tab();
            ASSERT_EQ(focused(), ring[i]) << "backward, stop " << i;
        }
    }
}

// A card reached by Tab must scroll into full view, both on the way down to the last card and on
// the way back up to the first.
TEST_F(Keyboard, ACardReachedByTheKeyboardScrollsIntoView) {
    const std::vector<OptionCard*> page = cards();
    QWidget* viewport = w->content()->canvas()->viewport();
    // A card counts as in view only when its whole rectangle, mapped into viewport coordinates,
    // lies inside the viewport.
    const auto in_view = [viewport](QWidget* card) {
        const QRect r(card->mapTo(viewport, QPoint(0, 0)), card->size());
        return viewport->rect().contains(r);
    };
    ASSERT_FALSE(in_view(page.back())) << "the page is taller than the content area";
    ASSERT_EQ(w->content()->scroll_position(), 0);
    while (focused() != page.back()) tab();
    const int down = w->content()->scroll_position();
    EXPECT_GT(down, 0);
    EXPECT_TRUE(in_view(page.back()));
    while (focused() != page.front()) back_tab();
    // Back on the first card the view has scrolled up again, though the check does not require it
    // to reach 0.
    EXPECT_LT(w->content()->scroll_position(), down);
    EXPECT_TRUE(in_view(page.front()));
}

TEST_F(Keyboard, TheMenuIsOneStopUpAndDownMoveEnterOrSpaceOpensAndTheFocusStays) {
    // From the first card, Shift+Tab passes the sidebar's chat link, then its source link, and
    // lands on the menu's first entry.
    back_tab();
    back_tab();
    back_tab();
    const std::vector<MenuButton*>& entries = w->sidebar()->buttons();
    ASSERT_GE(entries.size(), 4u);
    ASSERT_EQ(focused(), entries[0]);
    // Up on the first entry stays put rather than wrapping round to the last entry.
    key(Qt::Key_Up);
    EXPECT_EQ(focused(), entries[0]) << "the ends hold";
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    ASSERT_EQ(focused(), entries[2]);
    // Arrow keys only move the focus; the page shown at the start is still shown.
    EXPECT_EQ(w->current_page(), Page::actual) << "moving opens nothing";

    const struct {
        int entry;
        Qt::Key key;
    } opens[] = {{2, Qt::Key_Return}, {3, Qt::Key_Space}};
    for (const auto& open : opens) {
        // The second row moves one entry further down before opening, so that Space is tried on
        // entry 3.
        if (open.entry == 3) key(Qt::Key_Down);
        // The page is read before the key is pressed, so the check does not depend on the menu's
        // state after opening.
        const Page page = w->sidebar()->buttons()[static_cast<std::size_t>(open.entry)]->page();
        key(open.key);
        // Flushing deferred deletes settles the page swap before the checks run.
        flush_deletes();
        EXPECT_EQ(w->current_page(), page);
        EXPECT_EQ(focused(), w->sidebar()->button(page)) << "the entry keeps the focus";
        EXPECT_TRUE(w->sidebar()->button(page)->is_active());
    }
    // One Tab from any entry leaves the menu, one Shift+Tab comes back to it.
    tab();
    // The sidebar's source link is the stop after the menu in the ring.
    EXPECT_EQ(focused(), w->sidebar()->links()->source_link());
    back_tab();
    // Shift+Tab comes back to the active entry, which is not necessarily the first one.
    EXPECT_EQ(focused(), w->sidebar()->active_button());

    // The other language relabels the menu in place: the same entry keeps
    // the focus and stays active.
    QWidget* before = focused();
    // Calls the language command directly, as the language button would.
    w->_toggle_lang();
    flush_deletes();
    EXPECT_EQ(focused(), before);
    auto* entry = qobject_cast<MenuButton*>(focused());
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->is_active());
    EXPECT_TRUE(entry->isVisibleTo(w.data()));
}

// A focused card keeps the focus when the language switches or a change is undone, because the
// page is not rebuilt. Opening another page puts the focus on that page's first card.
TEST_F(Keyboard, TheFocusStaysOnItsCardThroughUndoAndLanguageAndGoesFirstOnAnotherPage) {
    // One change applied so that Undo has something to undo.
    key(Qt::Key_Space);
    w->model().apply();
    const struct {
        const char* name;
        std::function<void(KROOptimizer&)> change;
        bool same_page;
    } changes[] = {
        {"language switch", [](KROOptimizer& k) { k._toggle_lang(); }, true},
        {"undo", [](KROOptimizer& k) { k.model().undo(); }, true},
        {"another page", [](KROOptimizer& k) { k.open_page(Page::services); }, false},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        // Each case starts again on the actual page with the fourth card focused, so a page switch
        // in one case does not carry into the next.
        w->show_page(Page::actual);
        flush_deletes();
        OptionCard* before = cards()[3];
        before->setFocus(Qt::TabFocusReason);
        c.change(*w);
        flush_deletes();
        auto* now = qobject_cast<OptionCard*>(focused());
        ASSERT_NE(now, nullptr);
        if (c.same_page) {
            EXPECT_EQ(now, before) << "the card itself: nothing was built anew";
        } else {
            EXPECT_EQ(now, cards().front());
        }
    }
}

// Each row gives the keys sent to the confirmation box and whether the change ends up applied. Yes
// starts focused and default, so Return says yes. After one Tab, Return says no. After two Tabs,
// Space says yes.
TEST_F(Keyboard, ReturnEscapeAndTabAnswerTheConfirmationBox) {
    const struct {
        const char* name;
        std::vector<Qt::Key> keys;
        bool applied;
    } answers[] = {
        {"Return says yes", {Qt::Key_Return}, true},
        {"Escape says no", {Qt::Key_Escape}, false},
        {"Tab, Return says no", {Qt::Key_Tab, Qt::Key_Return}, false},
        {"Tab, Tab, Space says yes", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space}, true},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.name);
        w->show_page(Page::actual);
        flush_deletes();
        OptionCard* card = cards()[1];
        if (card->state().on) {
            // Applied by the case before: it is off again after an undo.
            w->model().undo();
            flush_deletes();
            card = cards()[1];
        }
        card->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Space);
        // Command count before Apply. A yes must make the runner record more commands than this.
        const std::size_t commands = runner.commands().size();
        // Apply is pressed with Space on its focused button, the keyboard path that opens the box.
        w->action_bar()->apply_btn()->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Space);
        // The QPointer turns null once the box is deleted, which is how the test sees that the box
        // is gone.
        QPointer<ConfirmBox> box = top_level<ConfirmBox>("confirm_box");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->focusWidget(), box->yes_button());
        EXPECT_TRUE(box->yes_button()->isDefault());
        // These keys go to the box's own focus widget, not to the main window.
        for (Qt::Key k : a.keys) key(box, k);
        flush_deletes();
        EXPECT_EQ(box, nullptr) << "answered and gone";
        EXPECT_EQ(runner.commands().size() > commands, a.applied);
        // A no leaves the one selected change pending; a yes applies it and the pending count
        // drops to 0.
        EXPECT_EQ(w->model().pending_count(), a.applied ? 0u : 1u);
        if (a.applied) {
            EXPECT_EQ(w->focusWidget(), w->action_bar()->undo_btn())
                << "Apply, disabled by its own press, hands the focus on to Undo";
        }
        close_all_boxes();
        if (!a.applied) {
            // After a no, the card is switched back off so that the next case starts with nothing
            // pending.
            cards()[1]->toggle_click();  // withdrawn again
        }
    }
}

// Each kind of result box closes on Escape and is deleted once deferred deletes are flushed.
TEST_F(Keyboard, EscapeClosesEveryResultBox) {
    const ResultTexts texts{"Hata", "✕", "Bazı değişiklikler uygulanamadı:"};
    const struct {
        const char* name;
        std::function<ResultBox*()> open;
    } boxes[] = {
        {"success", [&] { return ResultBox::success(w.data(), Operation::apply, texts); }},
        {"failure", [&] { return ResultBox::failure(w.data(), texts, {"Cortana"}); }},
        {"notice", [&] { return ResultBox::notice(w.data(), texts, {"journal.txt"}); }},
    };
    for (const auto& b : boxes) {
        QPointer<ResultBox> box = b.open();
        ASSERT_TRUE(box->isVisible()) << b.name;
        key(box, Qt::Key_Escape);
        flush_deletes();
        EXPECT_EQ(box, nullptr) << b.name;
    }
}

// The first card holds the focus at the start, yet it shows no focus cue until a key is used. A
// mouse press hides the cue again.
TEST_F(Keyboard, TheOutlineShowsOnlyAfterKeyUseAndAPressHidesIt) {
    // Samples the grabbed card one pixel left of, and 10 px below, the top-left corner of the
    // frame's parent. An outline there shows as ACCENT_GLOW.
    const auto outline_pixel = [](OptionCard* card) {
        const QImage image = card->grab().toImage();
        const QPoint corner = card->card_frame()->parentWidget()->geometry().topLeft();
        return rgb(image.pixelColor(corner.x() - 1, corner.y() + 10));
    };
    OptionCard* first = cards()[0];
    ASSERT_TRUE(first->hasFocus());
    EXPECT_FALSE(shows_focus_cue(first)) << "no key used yet";
    EXPECT_NE(outline_pixel(first), ACCENT_GLOW);

    tab();
    OptionCard* second = cards()[1];
    ASSERT_TRUE(second->hasFocus());
    EXPECT_TRUE(shows_focus_cue(second));
    EXPECT_EQ(outline_pixel(second), ACCENT_GLOW);
    // The first card, no longer focused, has no outline.
    EXPECT_NE(outline_pixel(first), ACCENT_GLOW) << "only the focused control";

    // A plain press and release in the content area is enough to count as mouse use.
    QTest::mousePress(w->content(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(w->content(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(shows_focus_cue(second));
    EXPECT_NE(outline_pixel(second), ACCENT_GLOW);
}

TEST_F(Keyboard, AltF4ClosesTheWindowAsTheCloseButtonDoes) {
    // Windows turns Alt+F4 into the window's close: the event Qt sends.
    QCloseEvent close;
    QApplication::sendEvent(w.data(), &close);
    // The close event is left unaccepted, so Qt does not close the window itself. The window's own
    // close path is what stops it running.
    EXPECT_FALSE(close.isAccepted()) << "the window goes its own way, by safe_close";
    EXPECT_FALSE(w->running());
}

}  // namespace
}  // namespace kro::ui
