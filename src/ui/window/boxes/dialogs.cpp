#include "ui/window/boxes/dialogs.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/style/fonts.h"
#include "ui/style/palette.h"
#include "ui/toolkit/flat_button.h"
#include "ui/toolkit/frame_clock.h"
#include "ui/toolkit/surface.h"

namespace kro::ui {

namespace {

QLabel* label(QWidget* parent, const QString& text, const QFont& font, Rgb colour) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setAlignment(Qt::AlignCenter);
    set_text_colour(l, colour);
    return l;
}

// The main window as parent makes a box transient for it: kept above it,
// with no taskbar entry of its own.
// A result box is said at once, as an alert, when it opens.
void show_alert(QDialog* box) {
    box->show();
    QAccessibleEvent alert(box, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void prepare(QDialog* box, const std::string& title) {
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QString::fromStdString(title));
    fill_background(box, BG);
}
}  // namespace

void centre_on(QWidget* box, const QWidget* main_window) {
    const QRect w = main_window->geometry();
    const Point p = centred_on(w.x(), w.y(), w.width(), w.height(), box->width(), box->height());
    box->move(p.x, p.y);
}

ConfirmBox::ConfirmBox(QWidget* main_window, Operation op, const ConfirmTexts& texts)
    : QDialog(main_window) {
    setObjectName("confirm_box");
    prepare(this, texts.window_title);
    setWindowModality(Qt::ApplicationModal);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(20);
    column->addWidget(label(this, QString::fromStdString(texts.heading), ui_font(14, true), TEXT));
    column->addSpacing(20 + 10);
    const QString message = QString::fromStdString(texts.message);
    int grown = 0;
    if (texts.notice.empty()) {
        column->addWidget(label(this, message, ui_font(10), TEXT_MUTED));
    } else {
        // The warning goes between the count and the question, wrapped to the
        // box's width; the box grows by its height.
        const qsizetype question = message.lastIndexOf(QLatin1Char('\n'));
        column->addWidget(label(this, message.left(question), ui_font(10), TEXT_MUTED));
        auto* notice = label(this, QString::fromStdString(texts.notice), ui_font(10), NOTICE_TEXT);
        notice->setObjectName("notice_line");
        notice->setWordWrap(true);
        notice->setContentsMargins(NOTICE_MARGIN, NOTICE_SPACE, NOTICE_MARGIN, NOTICE_SPACE);
        column->addWidget(notice);
        column->addWidget(label(this, message.mid(question + 1), ui_font(10), TEXT_MUTED));
        grown = notice->heightForWidth(WIDTH);
    }
    setFixedSize(WIDTH, HEIGHT + grown);
    column->addSpacing(10 + 20);

    // Undo swaps the colours: its Yes is the pink one.
    const bool apply = op == Operation::apply;
    const Rgb yes_bg = apply ? ACCENT : PINK;
    const Rgb no_bg = apply ? PINK : ACCENT;
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addStretch(1);
    yes_ = new FlatButton(QString::fromStdString(texts.yes), ui_font(10, true),
                          {yes_bg, WHITE, yes_bg, WHITE}, 10, this);
    yes_->setObjectName("yes_btn");
    no_ = new FlatButton(QString::fromStdString(texts.no), ui_font(10, true),
                         {no_bg, WHITE, no_bg, WHITE}, 10, this);
    no_->setObjectName("no_btn");
    row->addWidget(yes_);
    row->addWidget(no_);
    row->addStretch(1);
    column->addLayout(row);
    column->addSpacing(20);
    column->addStretch(1);

    // Yes is the default and has the focus: Enter says yes, Escape no (it
    // closes the box), Tab moves between the two.
    yes_->setDefault(true);
    yes_->setFocus(Qt::OtherFocusReason);
    setAccessibleName(QString::fromStdString(texts.heading));
    QString said = message;
    if (!texts.notice.empty()) said += QLatin1Char('\n') + QString::fromStdString(texts.notice);
    setAccessibleDescription(said);

    connect(no_, &QPushButton::clicked, this, &QDialog::close);
    centre_on(this, main_window);
}

ResultBox::ResultBox(QWidget* main_window, const ResultTexts& texts, Rgb glyph_colour,
                     const QStringList& lines)
    : QDialog(main_window) {
    prepare(this, texts.window_title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 0, 10, 0);
    column->setSpacing(0);
    column->addSpacing(20);
    auto* glyph = label(this, QString::fromStdString(texts.glyph), ui_font(32), glyph_colour);
    glyph->setObjectName("glyph");
    column->addWidget(glyph);
    column->addSpacing(20);
    auto* text = label(this, QString::fromStdString(texts.text), ui_font(11), TEXT);
    text->setObjectName("text");
    column->addWidget(text);
    if (!lines.isEmpty()) {
        failed_list_ = label(this, lines.join(QLatin1Char('\n')), ui_font(10), TEXT_MUTED);
        failed_list_->setObjectName("failed_list");
        column->addSpacing(10);
        column->addWidget(failed_list_);
        column->addSpacing(20);
    }
    column->addStretch(1);
    // Read out as an alert: its text, then what it lists. Escape closes it.
    setAccessibleName(QString::fromStdString(texts.text));
    setAccessibleDescription(lines.join(QLatin1Char('\n')));
    // The success box is exactly its size; a failure list may need more room.
    if (lines.isEmpty()) {
        setFixedSize(WIDTH, HEIGHT);
    } else {
        setMinimumSize(WIDTH, HEIGHT);
        adjustSize();
    }
    centre_on(this, main_window);
}

ResultBox* ResultBox::success(QWidget* main_window, Operation op, const ResultTexts& texts) {
    auto* box = new ResultBox(main_window, texts, op == Operation::apply ? ACCENT : PINK, {});
    box->setObjectName("success_box");
    // On the main window's clock, like every other delay of the window.
    box->auto_closes_ = true;
    FrameClock::of(main_window).after(AUTO_CLOSE_MS, box, [box] { box->close(); });
    show_alert(box);
    return box;
}

void ResultBox::set_failed_titles(const QStringList& titles) {
    if (failed_list_ == nullptr) return;
    failed_list_->setText(titles.join(QLatin1Char('\n')));
    setAccessibleDescription(failed_list_->text());
    adjustSize();
}

ResultBox* ResultBox::failure(QWidget* main_window, const ResultTexts& texts,
                              const QStringList& failed_titles) {
    auto* box = new ResultBox(main_window, texts, PINK, failed_titles);
    box->setObjectName("failure_box");
    show_alert(box);
    return box;
}

ResultBox* ResultBox::notice(QWidget* main_window, const ResultTexts& texts,
                             const QStringList& lines) {
    auto* box = new ResultBox(main_window, texts, PINK, lines);
    box->setObjectName("notice_box");
    show_alert(box);
    return box;
}

}  // namespace kro::ui
