/*
 * Runs the band above the bottom bar. refresh turns the model's rights facts and language into one
 * line of text and decides whether the restart link shows; it runs once in the constructor, on
 * each language or rights change, and whenever a restarter is set. place_link pins the link to the
 * right end, and text_rect takes the room left of it, so each paint elides the line again. A click
 * runs the restarter on a detached thread, and its result comes back through relay_ to
 * restart_done.
 */
#include "ui/window/bottom_bar/notice_strip.h"

#include <QAccessible>
#include <QPainter>
#include <QPushButton>
#include <thread>

#include "changes/texts/rights_texts.h"
#include "ui/style/fonts.h"
#include "ui/style/palette.h"
#include "ui/toolkit/focus_cue.h"

namespace kro::ui {
namespace {

constexpr int LINK_PAD = 4;  // around the link's text, room for its focus mark

// A text link: underlined pink, white under the pointer; outlined as every
// focused control is once the keyboard is in use.
class RestartLink final : public QPushButton {
  public:
    explicit RestartLink(QWidget* parent) : QPushButton(parent) {
        setFont(ui_font(9, true));
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
    }

    [[nodiscard]] QSize sizeHint() const override {
        const QFontMetrics fm(font());
        return {fm.horizontalAdvance(text()) + 2 * LINK_PAD, fm.height() + 2 * LINK_PAD};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The link is lit only while enabled. During the prompt it is disabled, drawn at half
        // opacity, and never turns white.
        const bool lit = isEnabled() && (underMouse() || isDown());
        QFont f = font();
        f.setUnderline(true);
        p.setFont(f);
        p.setPen(qcolor(lit ? WHITE : NOTICE_TEXT));
        if (!isEnabled()) p.setOpacity(0.5);
        p.drawText(rect(), Qt::AlignCenter, text());
        paint_focus_cue(p, this, rect());
    }
};

}  // namespace

NoticeStrip::NoticeStrip(QWidget* parent, UiModel& model)
    : QWidget(parent), model_(model), link_(new RestartLink(this)) {
    setObjectName("notice_strip");
    setFixedHeight(HEIGHT);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(ui_font(9));
    link_->setObjectName("restart_link");
    connect(link_, &QPushButton::clicked, this, &NoticeStrip::restart);
    connect(&model_, &UiModel::languageChanged, this, &NoticeStrip::refresh);
    connect(&model_, &UiModel::rightsChanged, this, &NoticeStrip::refresh);
    refresh();
}

void NoticeStrip::set_restarter(Restarter restarter) {
    restarter_ = std::move(restarter);
    refresh();
}

void NoticeStrip::refresh() {
    const kro::platform::RightsFacts& facts = model_.rights();
    const std::string_view lang = model_.lang();
    text_ = QString::fromStdString(notice_text(facts, lang));
    setToolTip(text_);
    setAccessibleName(text_);

    // The link shows only when there is a restarter and the rights case is not_elevated. Its texts
    // are set either way, so they are current whenever it appears.
    const bool link = restarter_ && rights_case(facts) == RightsCase::not_elevated;
    const QString label = QString::fromStdString(restart_link_text(lang));
    const QString tip = QString::fromStdString(restart_link_tooltip(lang));
    link_->setText(label);
    link_->setToolTip(tip);
    link_->setAccessibleName(label);
    link_->setAccessibleDescription(tip);
    link_->setHidden(!link);

    // Read before setHidden, so the alert fires only when the strip goes from hidden to shown, not
    // on a text change while it is already showing.
    const bool appears = isHidden() && !text_.isEmpty();
    setHidden(text_.isEmpty());
    if (appears) {
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
    place_link();
    update();
}

void NoticeStrip::place_link() {
    const QSize size = link_->sizeHint();
    // The link's padding reaches LINK_PAD past the margin, so its text ends at width - MARGIN. It
    // is centred below the 1-px line: width 800 with a 100×24 hint gives x = 684 and y = 1 + (29 -
    // 24) / 2 = 3.
    link_->setGeometry(width() - MARGIN - size.width() + LINK_PAD,
                       1 + (HEIGHT - 1 - size.height()) / 2, size.width(), size.height());
}

QRect NoticeStrip::text_rect() const {
    // The text stops GAP short of the link's text. With the link at x = 684, right = 676 and the
    // rect is 656 wide. In a strip narrower than its margins the width is clamped to 0.
    const int right = link_->isHidden() ? width() - MARGIN : link_->x() - GAP + LINK_PAD;
    return {MARGIN, 1, std::max(0, right - MARGIN), HEIGHT - 1};
}

QString NoticeStrip::shown_text() const {
    return fontMetrics().elidedText(text_, Qt::ElideRight, text_rect().width());
}

void NoticeStrip::resizeEvent(QResizeEvent*) {
    place_link();
}

void NoticeStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), qcolor(NOTICE_BG));
    p.fillRect(QRect(0, 0, width(), 1), qcolor(NOTICE_LINE));
    p.setPen(qcolor(NOTICE_TEXT));
    p.drawText(text_rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown_text());
}

void NoticeStrip::restart() {
    if (asking_ || !restarter_) return;
    asking_ = true;
    // One prompt at a time.
    link_->setEnabled(false);
    const auto done =
        relay_.wrap(std::function<void(bool)>([this](bool started) { restart_done(started); }));
    // The restarter is copied into the thread, so a later set_restarter cannot touch the running
    // one. done is called whether it returns or throws, so asking_ is cleared either way.
    std::thread([restarter = restarter_, done] {
        bool started = false;
        try {
            started = restarter();
        } catch (...) {
            // A start that throws did not start.
        }
        done(started);
    }).detach();
}

void NoticeStrip::restart_done(bool started) {
    asking_ = false;
    // After a successful start the link stays disabled while this program is about to go. After a
    // failure it is enabled again for another try.
    if (started) {
        emit restartStarted();
        return;
    }
    link_->setEnabled(true);
    emit restartFailed();
}

std::vector<QWidget*> NoticeStrip::focus_places() const {
    return {link_};
}

}  // namespace kro::ui
