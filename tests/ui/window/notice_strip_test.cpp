// The rights notice in the window: which facts show it, how it looks at
// common screen sizes in both languages, the restart through the elevation
// prompt (a stand-in here), and the warning the confirmation boxes repeat.
#include "ui/window/bottom_bar/notice_strip.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <memory>
#include <thread>

#include "changes/texts/rights_texts.h"
#include "changes/tweak_table.h"
#include "main_window_fixture.h"
#include "ui/style/fonts.h"
#include "ui/style/palette.h"
#include "ui/toolkit/flat_button.h"
#include "ui/window/bottom_bar/action_bar.h"
#include "ui/window/boxes/dialogs.h"
#include "ui/window/frame/content_area.h"

namespace kro::ui {
namespace {

using kro::platform::RightsFacts;
using test::close_all_boxes;

// Each set holds, in order, whether the process is elevated, the account it runs as and the
// account signed in to the session. ELEVATED calls for no notice, NOT_ELEVATED only for the
// elevation notice and OTHER_ACCOUNT only for the account notice. BOTH qualifies for both.
const RightsFacts ELEVATED{true, R"(PC\ayse)", R"(PC\ayse)"};
const RightsFacts NOT_ELEVATED{false, R"(PC\ayse)", R"(PC\ayse)"};
const RightsFacts OTHER_ACCOUNT{true, R"(PC\Admin)", R"(PC\ayse)"};
const RightsFacts BOTH{false, R"(PC\Admin)", R"(PC\ayse)"};

// WCAG 2 contrast of two colours: (lighter + 0.05) / (darker + 0.05) of
// their relative luminances.
double luminance(Rgb c) {
    // Turns a 0–255 channel into linear light. For example, v = 10 gives s ≈ 0.0392, which is
    // below 0.03928, so the linear branch returns about 0.00304.
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white gives 1.0 and black gives 0.0.
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double contrast(Rgb a, Rgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The ratio runs from 1 for equal colours to 21 for black on white ((1 + 0.05) / (0 + 0.05)).
    // The tests below require at least 4.5, the WCAG AA minimum for normal text.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// Drops alpha so that grabbed pixels compare directly with the palette's Rgb constants.
Rgb rgb(QColor c) {
    return {c.red(), c.green(), c.blue()};
}

class Notice : public test::MainWindowFixture<> {
  protected:
    // The rights and the restarter are set while the window is still hidden, so it first appears
    // with the strip already decided. Passing with_restarter = false installs an empty Restarter,
    // which the no-link test relies on.
    void open(QSize screen, const RightsFacts& facts, bool with_restarter = true) {
        test::WindowOptions options;
        options.screen = screen;
        options.show = false;
        open_window(std::move(options));
        w->set_rights(facts);
        // Never the real elevation prompt, which the window sets up on Windows.
        w->set_restarter(with_restarter ? NoticeStrip::Restarter([this] { return restart(); })
                                        : NoticeStrip::Restarter());
        w->show();
    }

    NoticeStrip* strip() const { return w->notice_strip(); }
    QPushButton* link() const { return strip()->restart_link(); }

    // The stand-in for the elevation prompt: answers with `answer`, after
    // `gate` opens when one is given, and records the thread it ran on.
    bool restart() {
        // Atomic because the restart runs on a worker thread, not the test's thread.
        ++restarts;
        ran_on = std::this_thread::get_id();
        // A default shared_future is not valid, so the call returns at once unless a test has
        // installed a gate.
        if (gate.valid()) gate.wait();
        return answer;
    }
    std::atomic<int> restarts{0};
    // true makes the strip emit restartStarted and close the window; false makes it emit
    // restartFailed.
    std::atomic<bool> answer{true};
    std::thread::id ran_on;
    std::shared_future<void> gate;
};

// One window is reused and its facts are switched in place. The BOTH case must show exactly
// OTHER_ACCOUNT's text.
TEST_F(Notice, TheFactsDecideWhetherAndWhichNoticeShows) {
    struct Case {
        const char* what;
        RightsFacts facts;
        bool shown;
        bool link;
        std::string text;
    };
    const Case cases[] = {
        {"elevated, same account", ELEVATED, false, false, ""},
        {"not elevated", NOT_ELEVATED, true, true, notice_text(NOT_ELEVATED, "TR")},
        {"another account", OTHER_ACCOUNT, true, false, notice_text(OTHER_ACCOUNT, "TR")},
        {"both: the other account wins", BOTH, true, false, notice_text(OTHER_ACCOUNT, "TR")},
    };
    // Opening elevated starts with the strip hidden, so each case's set_rights is a real change.
    open({1920, 1080}, ELEVATED);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->set_rights(c.facts);
        EXPECT_EQ(strip()->has_notice(), c.shown);
        EXPECT_EQ(strip()->isVisible(), c.shown);
        EXPECT_EQ(link()->isVisible(), c.link);
        EXPECT_EQ(strip()->full_text().toStdString(), c.text);
    }
    // The other-account notice says who runs and who is signed in, as plain text.
    w->set_rights({true, "PC\\<b>x</b>", "PC\\y"});
    // Markup in an account name must survive verbatim in full_text, not be taken as rich text.
    EXPECT_TRUE(strip()->full_text().contains("PC\\<b>x</b>"));
}

TEST_F(Notice, WithoutAWayToRestartThereIsNoLink) {
    open({1920, 1080}, NOT_ELEVATED, false);
    EXPECT_TRUE(strip()->isVisible());
    EXPECT_FALSE(link()->isVisible());
    // With no link, the text room runs up to the right margin: the rect's last pixel plus one
    // equals the width minus MARGIN.
    EXPECT_EQ(strip()->text_rect().right() + 1, strip()->width() - NoticeStrip::MARGIN);
}

TEST_F(Notice, TheStripSitsAboveTheBottomBarAndTheWindowMakesRoomForIt) {
    struct Case {
        QSize screen;
        bool room;  // for the whole strip above the window
    };
    const Case cases[] = {
        {{1920, 1080}, true},  // the content keeps its height
        {{1280, 720}, false},  // already raised for the sidebar almost to the screen's height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.width());
        open(c.screen, ELEVATED);
        const QRect plain = w->geometry();
        const int plain_content = w->content()->height();
        ASSERT_FALSE(strip()->isVisible());
        // The window grows by the strip as far as the screen lets it.
        const int growth = std::min(NoticeStrip::HEIGHT, c.screen.height() - plain.height());
        // On 1080 lines the window has room to grow by the full HEIGHT. On 720 it gets only what
        // is left below the screen's height, and the content gives up the rest.
        ASSERT_EQ(growth == NoticeStrip::HEIGHT, c.room);

        w->set_rights(NOT_ELEVATED);
        // Lets the window relayout and resize before geometries are read.
        QApplication::processEvents();
        const QRect s = strip()->geometry();
        const QRect bar = w->action_bar()->geometry();
        EXPECT_EQ(s.height(), NoticeStrip::HEIGHT);
        EXPECT_EQ(s.bottom() + 1, bar.top()) << "directly above the bottom bar";
        EXPECT_EQ(s.left(), bar.left());
        EXPECT_EQ(s.width(), bar.width()) << "across the content column";
        EXPECT_EQ(w->content()->geometry().bottom() + 1, s.top()) << "covers no control";

        EXPECT_EQ(w->width(), plain.width());
        EXPECT_EQ(w->height(), plain.height() + growth);
        EXPECT_LE(w->geometry().bottom(), c.screen.height() - 1);
        // With full room the content keeps its height. Otherwise it loses HEIGHT − growth, the
        // part the screen could not give.
        EXPECT_EQ(w->content()->height(), plain_content + growth - NoticeStrip::HEIGHT);

        w->set_rights(ELEVATED);
        QApplication::processEvents();
        // Removing the notice must restore the exact earlier geometry, not just the height.
        EXPECT_EQ(w->geometry(), plain);
        EXPECT_EQ(w->content()->height(), plain_content);
    }
}

TEST_F(Notice, BothLanguagesAtCommonSizesElideToTheRoomAndKeepTheWholeLineAsTooltip) {
    // Counted across all screens, facts and languages, so the final check proves that at least one
    // combination really elides.
    int elided = 0;
    for (const QSize screen : {QSize(1920, 1080), QSize(1280, 720)}) {
        for (const RightsFacts& facts : {NOT_ELEVATED, OTHER_ACCOUNT}) {
            open(screen, facts);
            for (const char* lang : {"TR", "EN"}) {
                SCOPED_TRACE(testing::Message()
                             << screen.width() << " " << lang << " " << facts.process_account);
                // _toggle_lang flips the language, so it is called only when the current one
                // differs.
                if (w->model().lang() != lang) w->_toggle_lang();
                const QString full = QString::fromStdString(notice_text(facts, lang));
                EXPECT_EQ(strip()->full_text(), full);
                EXPECT_EQ(strip()->toolTip(), full);

                const QFontMetrics fm(strip()->font());
                const QRect room = strip()->text_rect();
                const QString shown = strip()->shown_text();
                EXPECT_LE(fm.horizontalAdvance(shown), room.width());
                // If the whole line fits, it is shown as is. Otherwise the shown text must end
                // with the ellipsis U+2026, and what precedes the ellipsis must be a prefix of the
                // full line.
                if (fm.horizontalAdvance(full) <= room.width()) {
                    EXPECT_EQ(shown, full);
                } else {
                    ++elided;
                    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
                    EXPECT_TRUE(full.startsWith(shown.chopped(1)));
                }
                if (link()->isVisible()) {
                    EXPECT_EQ(link()->text().toStdString(), restart_link_text(lang));
                    EXPECT_EQ(link()->accessibleName(), link()->text());
                    EXPECT_EQ(link()->toolTip().toStdString(), restart_link_tooltip(lang));
                    // The text room must end before the link begins, so the two never overlap.
                    EXPECT_LT(room.right(), link()->geometry().left()) << "text left of the link";
                    EXPECT_LE(link()->geometry().right(), strip()->width());
                }
            }
        }
    }
    // 1280 × 720 (a 1920 × 1080 laptop at 150 %) leaves too little room for
    // the whole line beside the link.
    EXPECT_GT(elided, 0);
}

TEST_F(Notice, TheStripIsDrawnInItsColoursWithReadableText) {
    EXPECT_GE(contrast(NOTICE_TEXT, NOTICE_BG), 4.5);
    EXPECT_GE(contrast(NOTICE_TEXT, BG), 4.5);  // the boxes' warning line
    // The background and the top line are pinned to exact colours, not just to enough contrast.
    EXPECT_EQ(colour_hex(NOTICE_BG), "#1a0d14");
    EXPECT_EQ(colour_hex(NOTICE_LINE), "#c9185b");

    open({1280, 720}, NOT_ELEVATED);
    EXPECT_EQ(strip()->font().family(), UI_FAMILY);
    EXPECT_EQ(strip()->font().pointSize(), 9);
    // Row 0 must be the line colour, while row 1 and the last row are background, so the top line
    // is exactly one pixel high across the whole width.
    const QImage image = strip()->grab().toImage();
    for (const int x : {0, strip()->width() / 2, strip()->width() - 1}) {
        EXPECT_EQ(rgb(image.pixelColor(x, 0)), NOTICE_LINE) << x;
        EXPECT_EQ(rgb(image.pixelColor(x, 1)), NOTICE_BG) << x;
        EXPECT_EQ(rgb(image.pixelColor(x, NoticeStrip::HEIGHT - 1)), NOTICE_BG) << x;
    }
    const QRect room = strip()->text_rect();
    // The scan starts from the background. If no text pixel were drawn, brightest would stay the
    // background, its contrast would be 1, and the check below would fail.
    Rgb brightest = NOTICE_BG;
    for (int y = room.top(); y <= room.bottom(); ++y) {
        for (int x = room.left(); x <= room.right(); ++x) {
            const Rgb c = rgb(image.pixelColor(x, y));
            if (luminance(c) > luminance(brightest)) brightest = c;
        }
    }
    // The text's strongest pixels are the text colour (less a rounding step
    // of the glyphs' blending) and read as well as it does.
    EXPECT_NEAR(brightest.r, NOTICE_TEXT.r, 2);
    EXPECT_NEAR(brightest.g, NOTICE_TEXT.g, 2);
    EXPECT_NEAR(brightest.b, NOTICE_TEXT.b, 2);
    EXPECT_GE(contrast(brightest, NOTICE_BG), 4.5);
}

TEST_F(Notice, TheLinkTakesTheKeyboardFocus) {
    open({1920, 1080}, NOT_ELEVATED);
    // Only the Tab bit of the focus policy is required, not strong focus.
    EXPECT_TRUE(link()->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(link()->accessibleName().isEmpty());
    w->activateWindow();
    link()->setFocus(Qt::TabFocusReason);
    QSignalSpy spy(strip(), &NoticeStrip::restartFailed);
    // A refused answer makes Space lead to restartFailed instead of closing the window. spy.wait
    // runs the event loop for up to 5 s while the worker answers.
    answer = false;
    QTest::keyClick(link(), Qt::Key_Space);
    EXPECT_TRUE(spy.wait(5000));
    EXPECT_EQ(restarts, 1);
}

TEST_F(Notice, AStartedRestartClosesTheWindowOffTheUiThread) {
    open({1920, 1080}, NOT_ELEVATED);
    QSignalSpy started(strip(), &NoticeStrip::restartStarted);
    QTest::mouseClick(link(), Qt::LeftButton);
    ASSERT_TRUE(started.wait(5000));
    EXPECT_EQ(restarts, 1);
    // The restart must not run on the test's thread, which is the UI thread.
    EXPECT_NE(ran_on, std::this_thread::get_id());
    EXPECT_FALSE(w->running()) << "closing, as by the close button";
}

TEST_F(Notice, ARefusedPromptLeavesEverythingAsItWas) {
    open({1920, 1080}, NOT_ELEVATED);
    std::promise<void> release;
    // The gate holds restart() on the worker until release is set, so the in-progress state can be
    // observed.
    gate = release.get_future().share();
    answer = false;
    QSignalSpy failed(strip(), &NoticeStrip::restartFailed);

    QTest::mouseClick(link(), Qt::LeftButton);
    // While the prompt is open the window goes on, and a second click asks
    // for no second prompt.
    EXPECT_TRUE(strip()->asking());
    EXPECT_FALSE(link()->isEnabled());
    // The link is disabled while asking, so this click must not start a second prompt; restarts
    // stays 1.
    QTest::mouseClick(link(), Qt::LeftButton);
    EXPECT_TRUE(w->running());
    // Opening the gate lets the refused answer come back and emit restartFailed.
    release.set_value();

    ASSERT_TRUE(failed.wait(5000));
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(w->running());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(strip()->isVisible());
    EXPECT_FALSE(strip()->asking());
    EXPECT_TRUE(link()->isEnabled()) << "it can be asked again";
}

TEST_F(Notice, TheConfirmationBoxesAddTheWarningBeforeTheirQuestion) {
    struct Case {
        RightsFacts facts;
        Operation op;
        const char* lang;
    };
    std::vector<Case> cases;
    // 2 facts × 2 operations × 2 languages gives 8 boxes.
    for (const RightsFacts& facts : {NOT_ELEVATED, OTHER_ACCOUNT}) {
        for (const Operation op : {Operation::apply, Operation::undo}) {
            for (const char* lang : {"TR", "EN"}) cases.push_back({facts, op, lang});
        }
    }
    // Opening elevated makes the first box the plain one, with no warning.
    open({1600, 1000}, ELEVATED);
    const ActionRef cortana = find_action("disable_cortana");
    w->model().switch_card(cortana, "Cortana'yı Kapat", true);
    // Applying one change and switching on another leaves one applied change for undo and one
    // pending change for apply, so each box counts 1.
    w->model().apply();
    w->model().switch_card(find_action("disable_menu_delay"), "Menü Gecikmesini Kapat", true);

    const auto open_box = [this](Operation op) {
        w->action_bar()->update_button_states();
        QTest::mouseClick(
            op == Operation::apply ? w->action_bar()->apply_btn() : w->action_bar()->undo_btn(),
            Qt::LeftButton);
        return shown(boxes().confirm_box());
    };
    const auto labels = [](QDialog* box) {
        QStringList texts;
        for (const QLabel* l : box->findChildren<QLabel*>()) texts << l->text();
        return texts;
    };

    // No case, no line: the plain box.
    ConfirmBox* plain = open_box(Operation::apply);
    ASSERT_NE(plain, nullptr);
    // The plain box has no notice_line child and keeps its fixed size.
    EXPECT_EQ(plain->findChild<QLabel*>("notice_line"), nullptr);
    EXPECT_EQ(plain->size(), QSize(ConfirmBox::WIDTH, ConfirmBox::HEIGHT));
    close_all_boxes();

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.facts.process_account << " " << c.lang << " "
                                        << (c.op == Operation::apply ? "apply" : "undo"));
        w->set_rights(c.facts);
        if (w->model().lang() != c.lang) w->_toggle_lang();
        ConfirmBox* box = open_box(c.op);
        ASSERT_NE(box, nullptr);
        const QLabel* line = box->findChild<QLabel*>("notice_line");
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text().toStdString(), confirm_notice(c.facts, c.lang));
        // Plain text, so account names in the warning are never read as markup.
        EXPECT_EQ(line->textFormat(), Qt::PlainText);
        EXPECT_EQ(rgb(line->palette().color(QPalette::WindowText)), NOTICE_TEXT);

        // Heading, count, warning, question: the warning before the question.
        const ConfirmTexts t = confirm_texts(c.op, 1, c.lang);
        const QString message = QString::fromStdString(t.message);
        // The message's first line is the count and the rest is the question. The warning label
        // must sit between them, so for "A\nB" the labels read heading, A, warning, B.
        const qsizetype cut = message.indexOf('\n');
        EXPECT_EQ(labels(box), (QStringList{QString::fromStdString(t.heading), message.left(cut),
                                            line->text(), message.mid(cut + 1)}));
        // The box grows by the warning's height, and the warning fits its width.
        EXPECT_EQ(box->width(), ConfirmBox::WIDTH);
        EXPECT_GT(box->height(), ConfirmBox::HEIGHT);
        // The box grows by exactly the warning's wrapped height at the box's width.
        EXPECT_EQ(box->height(), ConfirmBox::HEIGHT + line->heightForWidth(ConfirmBox::WIDTH));
        EXPECT_LE(line->geometry().right(), box->width());
        // The buttons start below the warning and stay inside the box.
        EXPECT_GE(box->yes_button()->geometry().top(), line->geometry().bottom());
        EXPECT_LE(box->yes_button()->geometry().bottom(), box->height());
        close_all_boxes();
    }
}

}  // namespace
}  // namespace kro::ui
