/*
 * Builds the System Info page: a header, a loading label and a detached worker thread that calls
 * the FactsSource and hands back a shared Fact. The UI side turns that Fact into nine InfoCards,
 * or into an error line in the loading label. Each gathering gets a new round number, and a result
 * is rendered only if its round is still the latest and the page is not hidden. So renew and
 * relabel, which delete the cards and the label and gather again, make any earlier worker's result
 * drop. A promise per round, exposed through gathering(), becomes ready when the worker finishes,
 * or at once when its thread could not be started.
 */
#include "ui/pages/sysinfo_page.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "changes/catalogue.h"
#include "ui/pages/page_header.h"
#include "ui/pages/sysinfo_values.h"
#include "ui/style/fonts.h"
#include "ui/toolkit/qt_text.h"
#include "ui/toolkit/surface.h"

namespace kro::ui {

namespace {

constexpr int CARD_HEIGHT = 64;
constexpr int SIDE_MARGIN = 36;
constexpr int CARD_GAP = 4;
constexpr int BAR_WIDTH = 3;
constexpr int ICON_CHARS = 3;

QLabel* plain_label(QWidget* parent, const QString& s, const QFont& font, Rgb colour) {
    auto* l = new QLabel(parent);
    // Names and messages come from the system: markup in them is shown as it is.
    l->setTextFormat(Qt::PlainText);
    l->setText(s);
    l->setFont(font);
    set_text_colour(l, colour);
    return l;
}

// Any colour other than muted and accent, including plain, falls through to INFO_VALUE.
Rgb value_colour(ValueColour c) {
    switch (c) {
        case ValueColour::muted:
            return TEXT_MUTED;
        case ValueColour::accent:
            return ACCENT;
        case ValueColour::plain:
            break;
    }
    return INFO_VALUE;
}

}  // namespace

FactsSource system_facts_source(bool gpu_available) {
    // The flag is copied into the lambda, so the source holds no reference to the caller's state
    // when a worker calls it.
    return [gpu_available] { return platform::gather_system_facts(gpu_available); };
}

// ---- information card --------------------------------------------------------

InfoCard::InfoCard(QWidget* parent, const QString& icon, const QString& label, const QString& value,
                   Rgb colour)
    : QWidget(parent) {
    // However tall the page, a card keeps its 64 px and its border.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(SIDE_MARGIN, CARD_GAP, SIDE_MARGIN, CARD_GAP);
    outer->setSpacing(0);

    // bordered_card hands back the border frame, the inner card frame and the row that all the
    // content below is laid out in.
    const BorderedCard frames = bordered_card(this, outer, CARD_HEIGHT);
    border_ = frames.border;
    card_ = frames.card;
    QHBoxLayout* row = frames.row;

    bar_ = new QFrame(card_);
    bar_->setFixedWidth(BAR_WIDTH);
    fill_background(bar_, ACCENT_DIM);
    row->addWidget(bar_);

    row->addSpacing(12);
    icon_ = plain_label(card_, icon, emoji_font(18), ACCENT);
    fill_background(icon_, CARD_BG);
    // Three characters of the interface font at the icon's size.
    icon_->setFixedWidth(ICON_CHARS *
                         QFontMetrics(ui_font(18)).horizontalAdvance(QLatin1Char('0')));
    icon_->setAlignment(Qt::AlignCenter);
    row->addWidget(icon_);
    row->addSpacing(4);

    text_block_ = new QWidget(card_);
    fill_background(text_block_, CARD_BG);
    auto* column = new QVBoxLayout(text_block_);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(0);
    label_ = plain_label(text_block_, label, ui_font(9), TEXT_MUTED);
    fill_background(label_, CARD_BG);
    value_ = plain_label(text_block_, value, ui_font(11), colour);
    fill_background(value_, CARD_BG);
    for (QLabel* l : {label_, value_}) {
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // A long value is cut at the card's edge instead of widening the page.
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    column->addWidget(label_, 0, Qt::AlignTop);
    column->addWidget(value_, 0);
    column->addStretch(1);
    row->addWidget(text_block_, 1);

    // Hover is watched on the inner card frame, so the colour changes when the pointer enters or
    // leaves the card itself, not the margins around it.
    card_->installEventFilter(this);
}

void InfoCard::set_surface(Rgb colour) {
    const std::initializer_list<QWidget*> surfaces = {card_, icon_, text_block_, label_, value_};
    for (QWidget* w : surfaces) {
        if (w != nullptr) fill_background(w, colour);
    }
}

void InfoCard::on_enter() {
    set_surface(CARD_HOVER);
}

void InfoCard::on_leave() {
    set_surface(CARD_BG);
}

bool InfoCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == card_) {
        if (event->type() == QEvent::Enter) on_enter();
        if (event->type() == QEvent::Leave) on_leave();
    }
    // The hover handling never consumes the event; the base filter decides what is returned.
    return QWidget::eventFilter(watched, event);
}

InfoCard* make_info_card(PageView* page, const QString& icon, const QString& label,
                         const QString& value, Rgb colour) {
    auto* card = new InfoCard(page, icon, label, value, colour);
    page->column()->addWidget(card);
    return card;
}

// ---- the page ----------------------------------------------------------------

SysinfoPage::SysinfoPage(QWidget* parent, const UiModel& model, FactsSource source)
    : PageView(parent), source_(std::move(source)) {
    const std::string_view l = model.lang();
    header_ = create_page_header(this, column(), to_qstring(page_title(Page::sysinfo, l)),
                                 to_qstring(page_subtitle(Page::sysinfo, l)));
    // Gathering starts in the constructor, so the loading label follows the header at once.
    gather();
}

void SysinfoPage::relabel(Language lang) {
    const std::string_view l = lang_code(lang);
    header_.set_texts(to_qstring(page_title(Page::sysinfo, l)),
                      to_qstring(page_subtitle(Page::sysinfo, l)));
    // A language switch gathers the facts again, replacing the current cards.
    renew();
}

void SysinfoPage::renew() {
    // Deleting a card also takes it out of the column, and clearing cards_ keeps no stale pointers
    // for the next render.
    for (InfoCard* card : cards_) delete card;
    cards_.clear();
    // loading_lbl_ is a QPointer: after a successful render it is already null and this delete
    // does nothing, and after a failure it still holds the error text, which goes now.
    delete loading_lbl_.data();
    gather();
}

void SysinfoPage::gather() {
    auto* loading = plain_label(this, QString::fromUtf8(LOADING_TEXT), ui_font(10), TEXT_MUTED);
    fill_background(loading, BG);
    loading->setAlignment(Qt::AlignCenter);
    loading->setContentsMargins(0, 20, 0, 20);
    column()->addWidget(loading);
    loading_lbl_ = loading;

    // A gathering started before this one brings back facts nobody asked
    // for any more: only the latest one's result shows.
    const int round = ++round_;
    auto done = std::make_shared<std::promise<void>>();
    // A fresh future each round, so gathering() always refers to the latest worker.
    gathering_ = done->get_future().share();
    const std::function<void(Result)> deliver = relay_.wrap(
        std::function<void(Result)>([this, round](const Result& r) { gathered(round, r); }));
    // The worker reads the system and nothing else; the UI thread never waits for it.
    try {
        // If the thread cannot be started, std::thread throws; the failure is then shown in the
        // loading label right away and the promise is fulfilled so gathering() still becomes
        // ready.
        start_worker(source_, deliver, done);
    } catch (const std::exception& e) {
        _render(platform::Failure{e.what()});
        done->set_value();
    }
}

void SysinfoPage::start_worker(FactsSource source, const std::function<void(Result)>& deliver,
                               const std::shared_ptr<std::promise<void>>& done) {
    std::thread([source = std::move(source), deliver, done] {
        Result result;
        try {
            // An empty source counts as a failed gathering with the message "no facts source".
            if (!source) throw std::runtime_error("no facts source");
            result = std::make_shared<const platform::Fact<platform::SystemFacts>>(source());
        } catch (const std::exception& e) {
            result = std::make_shared<const platform::Fact<platform::SystemFacts>>(
                platform::Failure{e.what()});
        } catch (...) {
            result = std::make_shared<const platform::Fact<platform::SystemFacts>>(
                platform::Failure{"?"});
        }
        // The promise is set only after deliver returns, so a ready gathering() means the result
        // has already been handed over.
        deliver(result);
        done->set_value();
    }).detach();
}

void SysinfoPage::gathered(int round, const Result& result) {
    // A hidden page, a stale round or a null result is dropped without a word, leaving the loading
    // label as it is.
    if (cleared() || round != round_ || result == nullptr) return;
    _render(*result);
}

void SysinfoPage::_render(const platform::Fact<platform::SystemFacts>& result) {
    if (!result.ok()) {
        // On failure the loading label is reused for the prefixed error text in the accent colour,
        // and it stays until the next renew deletes it.
        if (loading_lbl_ != nullptr) {
            loading_lbl_->setText(QString::fromUtf8(ERROR_PREFIX) + to_qstring(result.error()));
            set_text_colour(loading_lbl_, ACCENT);
        }
        return;
    }
    const auto texts = sysinfo_cards(result.value());
    // Deleting the label nulls the QPointer, so a later renew's delete does nothing.
    delete loading_lbl_.data();
    // All nine in one step: nothing is painted until the last is in place.
    setUpdatesEnabled(false);
    for (const InfoCardText& t : texts) {
        cards_.push_back(make_info_card(this, to_qstring(t.icon), to_qstring(t.label),
                                        to_qstring(t.value), value_colour(t.colour)));
    }
    setUpdatesEnabled(true);
}

}  // namespace kro::ui
