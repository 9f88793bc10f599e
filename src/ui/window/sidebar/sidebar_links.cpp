/*
 * Builds the links row: two LinkLabels and a plain credit label, with bullets between them and
 * spacing on both sides of each. A LinkLabel emits opened with its address on a left press or a
 * press key, and turns ACCENT while the pointer is over it. SidebarLinks forwards the opened
 * signal of both links to its own linkActivated, so a user of the row connects to one signal.
 */
#include "ui/window/sidebar/sidebar_links.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/toolkit/focus_cue.h"

#include "ui/style/fonts.h"
#include "ui/toolkit/surface.h"
#include "ui/window/links.h"
#include "ui/window/sidebar/sidebar_instances.h"

namespace kro::ui {
namespace {

inline constexpr Rgb LINK_TEXT{0x3a, 0x4a, 0x5a};
inline constexpr Rgb BULLET_TEXT{0x2a, 0x2a, 0x35};
inline constexpr int POINTS = 7;

QLabel* row_label(QWidget* parent, const QString& text, Rgb colour, bool italic = false) {
    auto* l = new QLabel(text, parent);
    // Plain text, so the label text is never read as rich-text markup.
    l->setTextFormat(Qt::PlainText);
    l->setFont(ui_font(POINTS, false, italic));
    set_text_colour(l, colour);
    return l;
}

void add_spaced(QHBoxLayout* row, QWidget* w, int space) {
    row->addSpacing(space);
    row->addWidget(w);
    row->addSpacing(space);
}

}  // namespace

LinkLabel::LinkLabel(QWidget* parent, const QString& text, const QUrl& url)
    : QLabel(text, parent), url_(url) {
    setTextFormat(Qt::PlainText);
    setFont(ui_font(POINTS));
    set_text_colour(this, LINK_TEXT);
    setCursor(Qt::PointingHandCursor);
    // StrongFocus lets Tab and clicks reach the link, which is how keyPressEvent gets the press
    // keys.
    setFocusPolicy(Qt::StrongFocus);
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    if (is_press_key(event)) {
        emit opened(url_);
        return;
    }
    QLabel::keyPressEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    // The cue is painted over the finished label only when shows_focus_cue allows it; otherwise
    // the label looks as QLabel draws it.
    if (!shows_focus_cue(this)) return;
    QPainter p(this);
    paint_focus_cue(p, this, rect());
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    // Other buttons get QLabel's handling. A left press is accepted, so it does not reach the
    // parent, and the link opens on press rather than release.
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    event->accept();
    emit opened(url_);
}

void LinkLabel::enterEvent(QEnterEvent* event) {
    set_text_colour(this, ACCENT);
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event) {
    set_text_colour(this, LINK_TEXT);
    QLabel::leaveEvent(event);
}

SidebarLinks::SidebarLinks(QWidget* parent) : QWidget(parent) {
    fill_background(this, SYSTEM_BG);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    source_link_ =
        new LinkLabel(this, QStringLiteral("\u2b21 GitHub"), QUrl(QString::fromLatin1(SOURCE_URL)));
    chat_link_ =
        new LinkLabel(this, QStringLiteral("\u25c8 Discord"), QUrl(QString::fromLatin1(CHAT_URL)));
    // The credit is a plain QLabel: it has no address and takes no focus or presses.
    credit_ = row_label(this, QStringLiteral("made by KRO"), ACCENT, true);
    add_spaced(row, source_link_, 3);
    add_spaced(row, row_label(this, QStringLiteral("\u2022"), BULLET_TEXT), 2);
    add_spaced(row, chat_link_, 3);
    add_spaced(row, row_label(this, QStringLiteral("\u2022"), BULLET_TEXT), 2);
    add_spaced(row, credit_, 3);
    for (LinkLabel* link : {source_link_, chat_link_}) {
        connect(link, &LinkLabel::opened, this, &SidebarLinks::linkActivated);
    }
}

}  // namespace kro::ui
