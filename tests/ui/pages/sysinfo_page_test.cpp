/*
 * Tests the system-information page inside a full main window. The page shows a loading label at
 * once, gathers SystemFacts on a worker from a swappable FactsSource, and builds nine InfoCards
 * when the result is posted back to it. HeldSource lets a test keep the worker waiting while it
 * leaves, revisits, redraws, undoes or switches language, and then check that a late result builds
 * nothing. deliver waits on the page's gathering future before flushing posted events, the order
 * needed for the result to be in the queue. A second fixture checks one InfoCard's geometry,
 * fonts, colours and hover look.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QVector3D>
#include <algorithm>
#include <atomic>
#include <future>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "main_window_fixture.h"
#include "ui/pages/page_header.h"
#include "ui/pages/sysinfo_page.h"
#include "ui/pages/sysinfo_values.h"
#include "ui/style/fonts.h"
#include "ui/style/palette.h"
#include "ui/toolkit/frame_clock.h"
#include "ui/window/frame/content_area.h"

namespace kro::ui {
namespace {

using platform::Fact;
using platform::SystemFacts;

// Values are chosen so each card has a known value; the processor and interface names carry markup
// to show values are displayed as plain text. Uptime is 3 h 5 min 59 s, 11159 s in all.
SystemFacts sample_facts() {
    SystemFacts f;
    f.os = {"Windows", "11", "10.0.22631"};
    f.processor = "Example CPU <b>8</b>";
    f.cores = {8, 16};
    f.max_mhz = 3600.0;
    // Shifting by 30 multiplies by 2^30, so this is 16 GiB.
    f.memory.total = 16ULL << 30;
    f.memory.available = 10ULL << 30;
    // The third field over the first gives the drive percentage: 400 / 500 is 80 % here.
    f.system_drive = {500ULL << 30, 100ULL << 30, 400ULL << 30};
    f.gpu.outcome = platform::GpuQuery::Outcome::found;
    f.gpu.name = "Example GPU";
    f.gpu.vram_mb = 8192.0;
    f.interfaces = {{"<b>x</b>", {{platform::AddressFamily::ipv4, "192.168.1.5"}}}};
    f.uptime_seconds = 3 * 3600 + 5 * 60 + 59;
    return f;
}

// A facts source the test holds until it releases it with a result. Every
// call (one per visit) waits for the same release.
class HeldSource {
  public:
    // Every callable returned shares one Shared, so each call counts in the same counter and waits
    // on the same future. Capturing the shared_ptr keeps that state alive for a worker still
    // waiting after the HeldSource is gone.
    FactsSource source() {
        return [shared = shared_] {
            ++shared->calls;
            // get() blocks until release; a shared_future hands the same result to every caller.
            return shared->result.get();
        };
    }
    // A promise can be set only once, so a second release throws std::future_error.
    void release(Fact<SystemFacts> result) { shared_->promise.set_value(std::move(result)); }
    [[nodiscard]] int calls() const { return shared_->calls; }

  private:
    struct Shared {
        std::promise<Fact<SystemFacts>> promise;
        std::shared_future<Fact<SystemFacts>> result = promise.get_future().share();
        // Atomic because the calls come from worker threads.
        std::atomic<int> calls{0};
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

FactsSource ready(Fact<SystemFacts> result) {
    // Each call returns a copy of the stored result, without waiting.
    return [result] { return result; };
}

class SysinfoPageTest : public test::MainWindowFixture<> {
  protected:
    void SetUp() override {
        test::WindowOptions options;
        // A fixed 1000 by 700 screen with the window hidden.
        options.screen = QSize(1000, 700);
        options.show = false;
        window = open_window(std::move(options));
    }

    [[nodiscard]] SysinfoPage* page() const {
        return qobject_cast<SysinfoPage*>(window->content()->page());
    }
    // Waits for the page's worker to hand its result over, then lets the
    // event loop deliver it.
    static void deliver(const SysinfoPage* p) {
        // Waiting first matters: flushing posted events before the worker has posted would deliver
        // nothing.
        p->gathering().wait();
        QCoreApplication::sendPostedEvents();
    }
    [[nodiscard]] QStringList page_texts() const {
        QStringList texts;
        for (QLabel* l : window->content()->page()->findChildren<QLabel*>()) {
            texts << l->text();
        }
        return texts;
    }
    // Returns whichever language's subtitle is on the page, or an empty string if neither is.
    [[nodiscard]] QString subtitle() const {
        const QString tr = QStringLiteral("Donanım & Yazılım Detayları");
        const QString en = QStringLiteral("Hardware & Software Details");
        const QStringList texts = page_texts();
        if (texts.contains(tr)) return tr;
        if (texts.contains(en)) return en;
        return {};
    }
    [[nodiscard]] static QStringList card_labels(const SysinfoPage* p) {
        QStringList labels;
        for (const InfoCard* c : p->cards()) labels << c->label_text()->text();
        return labels;
    }

    KROOptimizer* window = nullptr;
};

TEST_F(SysinfoPageTest, ShowsLoadingLabelAtOnceThenAllNineCardsInOneDelivery) {
    const Fact<SystemFacts> facts = sample_facts();
    // Even a source that answers at once only reaches the page through deliver, so the loading
    // label is checked before it.
    window->set_facts_source(ready(facts));
    window->show_page(Page::sysinfo);

    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(window->current_page(), Page::sysinfo);
    ASSERT_NE(page()->loading_label(), nullptr);
    EXPECT_EQ(page()->loading_label()->text(), QStringLiteral("Bilgiler toplanıyor..."));
    EXPECT_EQ(page()->loading_label()->palette().color(QPalette::WindowText), qcolor(TEXT_MUTED));
    EXPECT_EQ(page()->findChildren<HeaderTitle*>().size(), 1);
    EXPECT_TRUE(page()->cards().empty());

    deliver(page());
    EXPECT_EQ(page()->loading_label(), nullptr);
    ASSERT_EQ(page()->cards().size(), 9U);
    // Cards are compared in order, field by field, with what sysinfo_cards builds from the same
    // facts.
    const auto expected = sysinfo_cards(facts.value());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const InfoCard* c = page()->cards()[i];
        EXPECT_EQ(c->icon_label()->text().toStdString(), expected[i].icon);
        EXPECT_EQ(c->label_text()->text().toStdString(), expected[i].label);
        EXPECT_EQ(c->value_text()->text().toStdString(), expected[i].value);
    }
    // Values from the system are never read as markup.
    for (const InfoCard* c : page()->cards()) {
        EXPECT_EQ(c->value_text()->textFormat(), Qt::PlainText);
    }
    // Card 2 shows the processor's markup as literal text.
    EXPECT_TRUE(page()->cards()[2]->value_text()->text().contains(QStringLiteral("<b>8</b>")));
    // The interface card puts the address first, then two spaces and the interface name in
    // parentheses.
    EXPECT_EQ(page()->cards()[7]->value_text()->text(), QStringLiteral("192.168.1.5  (<b>x</b>)"));
}

TEST_F(SysinfoPageTest, HeldSourceNeverHoldsUpTheWindow) {
    HeldSource held;
    window->set_facts_source(held.source());
    window->show_page(Page::sysinfo);  // returns although the source has not answered
    SysinfoPage* p = page();
    ASSERT_NE(p, nullptr);

    // Two seconds of window time: the header animates and queued events run
    // while the worker is still waiting.
    FrameClock& clock = window->frame_clock();
    // value(0) yields nullptr when no title is found, which the next assertion catches.
    HeaderTitle* title = p->findChildren<HeaderTitle*>().value(0);
    ASSERT_NE(title, nullptr);
    const long long ticks_before = title->loop().tick_count();
    bool queued_ran = false;
    QTimer::singleShot(0, window, [&queued_ran] { queued_ran = true; });
    // Twenty 100 ms steps of window time, processing events after each so the single shot timer
    // and any posted events run.
    for (int ms = 0; ms < 2000; ms += 100) {
        clock.advance(100);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(queued_ran);
    // One tick of slack below 2000 / INTERVAL_MS.
    EXPECT_GE(title->loop().tick_count() - ticks_before, 2000 / HeaderTitle::INTERVAL_MS - 1);
    // A zero wait on a worker that is still blocked returns timeout.
    EXPECT_EQ(p->gathering().wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    EXPECT_EQ(p->loading_label()->text(), QStringLiteral("Bilgiler toplanıyor..."));
    EXPECT_TRUE(p->cards().empty());

    held.release(sample_facts());
    deliver(p);
    EXPECT_EQ(p->cards().size(), 9U);
    // Two seconds of waiting still make only one call to the source.
    EXPECT_EQ(held.calls(), 1);
}

// Each way of taking the page away while its worker still runs.
struct StaleCase {
    const char* name;
    void (*leave)(KROOptimizer&);
    // True when the leave action lands on the sysinfo page again and so builds a new page.
    bool back_on_sysinfo;
};

// gtest uses this to name the parameter in failure messages.
void PrintTo(const StaleCase& c, std::ostream* os) {
    *os << c.name;
}

class StaleResults : public SysinfoPageTest, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(StaleResults, NeverShowOnTheNextRendering) {
    HeldSource old_source;
    window->set_facts_source(old_source.source());
    window->show_page(Page::sysinfo);
    SysinfoPage* old_page = page();
    // A copy of the old page's future, so the test can still wait on it after the page is
    // replaced.
    const std::shared_future<void> old_gathering = old_page->gathering();

    // The next rendering's worker answers at once, with a failure that would show.
    window->set_facts_source(ready(platform::Failure{"new"}));
    // Runs with the new source already set, so a new sysinfo page gathers from it.
    GetParam().leave(*window);
    SysinfoPage* new_page = page();
    if (GetParam().back_on_sysinfo) {
        ASSERT_NE(new_page, nullptr);
        // The new page must be a different object.
        ASSERT_NE(new_page, old_page);
    }

    // The old page is off the content area but not deleted yet: its result
    // arrives and must build nothing, neither there nor on the page shown now.
    old_source.release(sample_facts());
    old_gathering.wait();
    QCoreApplication::sendPostedEvents();
    // No InfoCard anywhere under the page parent, whichever page is shown.
    EXPECT_TRUE(window->content()->page_parent()->findChildren<InfoCard*>().isEmpty());
    ASSERT_NE(old_page->loading_label(), nullptr);
    EXPECT_EQ(old_page->loading_label()->text(), QStringLiteral("Bilgiler toplanıyor..."));
    // Deletes the old page; after this only the page now shown is checked.
    test::flush_deletes();
    if (new_page != nullptr) {
        deliver(new_page);
        EXPECT_TRUE(new_page->cards().empty());
        // The new page shows its own source's failure, so its worker ran and the old facts did not
        // take its place.
        EXPECT_EQ(new_page->loading_label()->text(), QStringLiteral("Hata: new"));
    } else {
        // On the services page no error text appears at all.
        for (const QString& t : page_texts()) EXPECT_FALSE(t.startsWith(QStringLiteral("Hata")));
    }
    EXPECT_TRUE(window->content()->page_parent()->findChildren<InfoCard*>().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Pages, StaleResults,
    ::testing::Values(
        StaleCase{"leave", [](KROOptimizer& w) { w.show_page(Page::services); }, false},
        StaleCase{"revisit", [](KROOptimizer& w) { w.show_page(Page::sysinfo); }, true},
        StaleCase{"redraw", [](KROOptimizer& w) { w.show_current_page(); }, true}),
    [](const ::testing::TestParamInfo<StaleCase>& info) { return std::string(info.param.name); });

// Undo and a language switch leave the page in place; it gathers again, and
// what the earlier worker brings back is dropped.
TEST_F(SysinfoPageTest, UndoAndALanguageSwitchGatherAgainOnTheSamePage) {
    // Both changes run in one test on the same window, one after the other.
    const std::vector<std::pair<const char*, std::function<void(KROOptimizer&)>>> cases = {
        {"language", [](KROOptimizer& w) { w._toggle_lang(); }},
        {"undo", [](KROOptimizer& w) { w.model().undo(); }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        // A fresh HeldSource for each case; the first worker and the one started by the change
        // both wait on it.
        HeldSource held;
        window->set_facts_source(held.source());
        window->show_page(Page::sysinfo);
        SysinfoPage* shown = page();
        const std::shared_future<void> first = shown->gathering();
        change(*window);
        // The change keeps the same page object but puts the loading label back.
        EXPECT_EQ(page(), shown);
        ASSERT_NE(shown->loading_label(), nullptr);
        // Both workers wait on the same source: the first one's answer is dropped.
        held.release(sample_facts());
        first.wait();
        deliver(shown);
        // Both workers bring the same facts, and exactly nine cards show only one answer was
        // built.
        EXPECT_EQ(shown->cards().size(), 9U);
        // Clears deleted widgets before the next case.
        test::flush_deletes();
    }
}

TEST_F(SysinfoPageTest, ResultOfADeletedPageIsDropped) {
    HeldSource old_source;
    window->set_facts_source(old_source.source());
    window->show_page(Page::sysinfo);
    // The first page's future, kept for after that page is replaced and deleted.
    const std::shared_future<void> old_gathering = page()->gathering();
    window->set_facts_source(ready(sample_facts()));
    window->show_page(Page::sysinfo);
    SysinfoPage* new_page = page();
    test::flush_deletes();

    // The failure arrives after the page that asked for it was deleted.
    old_source.release(platform::Failure{"old"});
    old_gathering.wait();
    deliver(new_page);
    ASSERT_EQ(new_page->cards().size(), 9U);
    // Nine cards in the whole page parent, all from the new page.
    EXPECT_EQ(window->content()->page_parent()->findChildren<InfoCard*>().size(), 9);
    for (const QString& t : page_texts()) EXPECT_NE(t, QStringLiteral("Hata: old"));
}

TEST_F(SysinfoPageTest, FailingDriveQueryShowsTheErrorAndNoCards) {
    // The failure text holds a backslash and markup; the page shows it literally after "Hata: ",
    // as plain text in ACCENT.
    window->set_facts_source(ready(platform::Failure{"C:\\ <i>yok</i>"}));
    window->show_page(Page::sysinfo);
    deliver(page());
    ASSERT_NE(page()->loading_label(), nullptr);
    EXPECT_EQ(page()->loading_label()->text(), QStringLiteral("Hata: C:\\ <i>yok</i>"));
    EXPECT_EQ(page()->loading_label()->textFormat(), Qt::PlainText);
    EXPECT_EQ(page()->loading_label()->palette().color(QPalette::WindowText), qcolor(ACCENT));
    EXPECT_TRUE(page()->cards().empty());
    // The header stays while the error is shown.
    EXPECT_EQ(page()->findChildren<HeaderTitle*>().size(), 1);
}

TEST_F(SysinfoPageTest, ThrowingSourceCountsAsFailure) {
    // An exception thrown by the source turns into failure text made from its message.
    window->set_facts_source([]() -> Fact<SystemFacts> { throw std::runtime_error("boom"); });
    window->show_page(Page::sysinfo);
    deliver(page());
    EXPECT_EQ(page()->loading_label()->text(), QStringLiteral("Hata: boom"));
    EXPECT_TRUE(page()->cards().empty());
}

TEST_F(SysinfoPageTest, LanguageSwitchShowsOtherHeaderLoadingAgainThenSameTurkishLabels) {
    window->set_facts_source(ready(sample_facts()));
    window->show_page(Page::sysinfo);
    deliver(page());
    EXPECT_EQ(subtitle(), QStringLiteral("Donanım & Yazılım Detayları"));
    const QStringList turkish = card_labels(page());
    ASSERT_EQ(turkish.size(), 9);

    // The language switch rebuilds the header in the other language and gathers again, but the
    // card labels come back the same.
    window->_toggle_lang();
    EXPECT_EQ(subtitle(), QStringLiteral("Hardware & Software Details"));
    ASSERT_NE(page()->loading_label(), nullptr);
    EXPECT_EQ(page()->loading_label()->text(), QStringLiteral("Bilgiler toplanıyor..."));
    EXPECT_TRUE(page()->cards().empty());
    deliver(page());
    EXPECT_EQ(card_labels(page()), turkish);
    EXPECT_EQ(turkish.value(0), QStringLiteral("İşletim Sistemi"));
}

TEST_F(SysinfoPageTest, NearlyFullDriveValueInAccent) {
    SystemFacts f = sample_facts();
    // 854 / 1000 is 85.4 % used.
    f.system_drive = {1000, 146, 854};  // 85.4 %
    window->set_facts_source(ready(f));
    window->show_page(Page::sysinfo);
    deliver(page());
    ASSERT_EQ(page()->cards().size(), 9U);
    // Card 5's value turns ACCENT, while card 1 keeps TEXT_MUTED and card 0 INFO_VALUE.
    EXPECT_EQ(page()->cards()[5]->value_text()->palette().color(QPalette::WindowText),
              qcolor(ACCENT));
    EXPECT_EQ(page()->cards()[1]->value_text()->palette().color(QPalette::WindowText),
              qcolor(TEXT_MUTED));
    EXPECT_EQ(page()->cards()[0]->value_text()->palette().color(QPalette::WindowText),
              qcolor(INFO_VALUE));
}

// ---- the card on its own -------------------------------------------------------

class InfoCardTest : public ::testing::Test {
  protected:
    // The host owns the PageView through its parent; zero margins leave the card's own offsets to
    // be measured.
    InfoCardTest() : page(new PageView(&host)) {
        host.resize(700, 200);
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
    }
    QWidget host;
    PageView* page;
};

// The fill colour each widget holds in its Window palette role.
QColor background(const QWidget* w) {
    return w->palette().color(QPalette::Window);
}

TEST_F(InfoCardTest, HasTheSizesFontsAndColoursOfTheTable) {
    InfoCard* c = make_info_card(page, QStringLiteral("🧠"), QStringLiteral("RAM"),
                                 QStringLiteral("16.0 GB"));
    host.show();
    QCoreApplication::processEvents();
    // make_info_card appends the card to the page's column, so the first card sits at index 0.
    EXPECT_EQ(page->column()->indexOf(c), 0);
    // A 64 px card inside a 66 px border frame leaves 1 px of border above and below; the frame is
    // inset 36 px at each side and 4 px from the top.
    EXPECT_EQ(c->card_frame()->height(), 64);
    EXPECT_EQ(c->border_frame()->height(), 66);
    EXPECT_EQ(c->border_frame()->geometry().left(), 36);
    EXPECT_EQ(c->border_frame()->geometry().top(), 4);
    // geometry().right() is inclusive, hence the extra 1 when measuring the right margin.
    EXPECT_EQ(c->width() - c->border_frame()->geometry().right() - 1, 36);
    EXPECT_EQ(c->accent_bar()->width(), 3);
    EXPECT_EQ(c->accent_bar()->height(), 64);
    // 12 px from the accent bar to the icon, then 4 px from the icon to the text block, which
    // reaches the card's right edge.
    EXPECT_EQ(c->icon_label()->geometry().left() - c->accent_bar()->geometry().right() - 1, 12);
    EXPECT_EQ(c->text_block()->geometry().left() - c->icon_label()->geometry().right() - 1, 4);
    EXPECT_EQ(c->text_block()->geometry().right(), c->card_frame()->width() - 1);
    EXPECT_EQ(c->label_text()->geometry().top(), 10);
    EXPECT_EQ(c->label_text()->geometry().left(), 0);
    // The value sits directly under the label.
    EXPECT_EQ(c->value_text()->geometry().top(), c->label_text()->geometry().bottom() + 1);

    EXPECT_EQ(background(c->border_frame()), qcolor(SEP_COLOR));
    EXPECT_EQ(background(c->card_frame()), qcolor(CARD_BG));
    EXPECT_EQ(background(c->accent_bar()), qcolor(ACCENT_DIM));
    EXPECT_EQ(c->icon_label()->palette().color(QPalette::WindowText), qcolor(ACCENT));
    EXPECT_EQ(c->label_text()->palette().color(QPalette::WindowText), qcolor(TEXT_MUTED));
    EXPECT_EQ(c->value_text()->palette().color(QPalette::WindowText), qcolor(INFO_VALUE));
    EXPECT_EQ(c->icon_label()->font().pointSize(), 18);
    EXPECT_EQ(c->label_text()->font().pointSize(), 9);
    EXPECT_EQ(c->value_text()->font().pointSize(), 11);
    EXPECT_EQ(c->label_text()->font().family(), QString::fromLatin1(UI_FAMILY));
    // The first family in the icon's font list is the emoji family.
    EXPECT_EQ(c->icon_label()->font().families().value(0), QString::fromLatin1(EMOJI_FAMILY));
}

TEST_F(InfoCardTest, EmojiIconsWithVariationSelectorComeOutInColour) {
#ifdef Q_OS_WIN
    // Here that means Wine, whose prefix has no colour-emoji font; Windows
    // has Segoe UI Emoji. The font choice itself is tested on Linux.
    GTEST_SKIP() << "no colour-emoji font in the Wine prefix";
#endif
    // U+2699 followed by the variation selector U+FE0F.
    InfoCard* c = make_info_card(page, QString::fromUtf8("\u2699\uFE0F"), QStringLiteral("İşlemci"),
                                 QStringLiteral("x"));
    host.show();
    QCoreApplication::processEvents();
    const QImage image = c->icon_label()->grab().toImage();
    // A monochrome glyph drawn in ACCENT only has pixels between the card's
    // background and ACCENT (its edges blend the two); a colour glyph has
    // many pixels well off that line.
    const QVector3D bg(CARD_BG.r, CARD_BG.g, CARD_BG.b);
    const QVector3D ink = QVector3D(ACCENT.r, ACCENT.g, ACCENT.b) - bg;
    int off_line = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            const QVector3D px = QVector3D(colour.red(), colour.green(), colour.blue()) - bg;
            // Projects the pixel's offset from the background onto the background-to-ACCENT
            // segment, with t clamped to 0..1; a pixel halfway between the two colours gives t =
            // 0.5 and distance 0.
            const float t =
                std::clamp(QVector3D::dotProduct(px, ink) / ink.lengthSquared(), 0.0F, 1.0F);
            // A pixel more than 40 away from that segment cannot come from blending the two
            // colours.
            if ((px - t * ink).length() > 40.0F) ++off_line;
        }
    }
    // More than 20 such pixels counts as a colour glyph.
    EXPECT_GT(off_line, 20);
}

TEST_F(InfoCardTest, HoverRecoloursCardIconAndTextsAndLeavingRestoresTheLookExactly) {
    // The last argument gives the value's text colour.
    InfoCard* c = make_info_card(page, QStringLiteral("📋"), QStringLiteral("OS Sürümü"),
                                 QStringLiteral("10.0"), TEXT_MUTED);
    host.show();
    QCoreApplication::processEvents();
    // Snapshot taken before hover, compared pixel for pixel after leave.
    const QImage before = c->grab().toImage();

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(c->card_frame(), &enter);
    // All five surfaces must take CARD_HOVER, so no child keeps the old fill showing through.
    const std::initializer_list<const QWidget*> surfaces = {
        c->card_frame(), c->icon_label(), c->text_block(), c->label_text(), c->value_text()};
    for (const QWidget* w : surfaces) {
        EXPECT_EQ(background(w), qcolor(CARD_HOVER));
    }
    EXPECT_EQ(background(c->accent_bar()), qcolor(ACCENT_DIM));
    EXPECT_EQ(background(c->border_frame()), qcolor(SEP_COLOR));
    const QImage hovered = c->grab().toImage();
    EXPECT_NE(hovered, before);
    // The border's pixels and the accent bar's stay as they were.
    EXPECT_EQ(hovered.pixelColor(36, 4), before.pixelColor(36, 4));
    EXPECT_EQ(hovered.pixelColor(38, 30), qcolor(ACCENT_DIM));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(c->card_frame(), &leave);
    // Leaving must restore the exact image, not just the colours.
    EXPECT_EQ(c->grab().toImage(), before);
    EXPECT_EQ(background(c->card_frame()), qcolor(CARD_BG));
}

}  // namespace
}  // namespace kro::ui
