#include "action_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStringList>

#include "dialogs.h"
#include "flat_button.h"
#include "fonts.h"
#include "palette.h"
#include "surface.h"
#include "ui_model.h"

namespace kro::ui {

namespace {
constexpr int kButtonChars = 12;
}  // namespace

ActionBar::ActionBar(QWidget* parent, QWidget* main_window, UiModel& model)
    : QWidget(parent), main_window_(main_window), model_(model) {
    setFixedHeight(kHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    change_counter_ = new QLabel(QString::fromStdString(counter_text(0, model_.lang())), this);
    change_counter_->setFont(ui_font(9));
    set_text_colour(change_counter_, TEXT_MUTED);

    // The button labels are the same in both languages.
    undo_btn_ = new FlatButton(QStringLiteral("⟲ Geri Al"), ui_font(10, true),
                               {PINK, WHITE, UNDO_PRESSED, WHITE}, kButtonChars, this,
                               FlatButton::Hover{UNDO_HOVER, WHITE, PINK, WHITE});
    undo_btn_->setObjectName("undo_btn");
    apply_btn_ = new FlatButton(QStringLiteral("✓ Uygula"), ui_font(10, true),
                                {ACCENT, WHITE, ACCENT_GLOW, WHITE}, kButtonChars, this,
                                FlatButton::Hover{ACCENT_GLOW, WHITE, ACCENT, WHITE});
    apply_btn_->setObjectName("apply_btn");
    // Disabled from the start, yet in their enabled colours until the first refresh.
    undo_btn_->setEnabled(false);
    apply_btn_->setEnabled(false);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 15, 20, 15);
    row->setSpacing(0);
    row->addWidget(change_counter_);
    row->addSpacing(20);
    row->addStretch(1);
    row->addWidget(apply_btn_);
    row->addSpacing(10);
    row->addWidget(undo_btn_);

    connect(apply_btn_, &QPushButton::clicked, this, &ActionBar::apply_changes);
    connect(undo_btn_, &QPushButton::clicked, this, &ActionBar::undo_changes);
    connect(&model_, &UiModel::countsChanged, this, &ActionBar::update_button_states);
}

void ActionBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), qcolor(SIDEBAR_BG));
}

void ActionBar::update_button_states() {
    const std::size_t pending = model_.pending_count();
    change_counter_->setText(QString::fromStdString(counter_text(pending, model_.lang())));
    apply_btn_->setEnabled(pending > 0);
    apply_btn_->set_background(pending > 0 ? ACCENT : DISABLED_BUTTON);
    const bool applied = model_.applied_count() > 0;
    undo_btn_->setEnabled(applied);
    undo_btn_->set_background(applied ? PINK : DISABLED_BUTTON);
}

void ActionBar::apply_changes() {
    confirm(Operation::apply);
}

void ActionBar::undo_changes() {
    confirm(Operation::undo);
}

void ActionBar::confirm(Operation op) {
    const std::size_t n = op == Operation::apply ? model_.pending_count() : model_.applied_count();
    if (n == 0) return;
    // Both boxes of one Apply or Undo speak the language of the moment it opened.
    const Language lang = model_.language();
    auto* box = new ConfirmBox(main_window_, op, confirm_texts(op, n, lang_code(lang)));
    connect(box->yes_button(), &QPushButton::clicked, this,
            [this, op, box, lang] { carry_out(op, box, lang); });
    box->show();
}

void ActionBar::carry_out(Operation op, ConfirmBox* box, Language lang) {
    try {
        // The model's signals refresh this bar and, after an undo, the page.
        if (op == Operation::apply) {
            model_.apply(report_failures(op, lang));
        } else {
            model_.undo(report_failures(op, lang));
        }
    } catch (...) {
        // A command that could not be started stops here: the box stays open
        // and the change set is as it was, so Yes can be pressed again.
        return;
    }
    box->close();
    ResultBox::success(main_window_, op, success_texts(op, lang_code(lang)));
}

OperationReport ActionBar::report_failures(Operation op, Language lang) {
    // Commands end on worker threads; the relay brings the report to this
    // thread, always after the success box has opened.
    return relay_.wrap(OperationReport([this, op, lang](std::vector<FailedChange> failed) {
        if (failed.empty()) return;
        QStringList titles;
        for (const FailedChange& f : failed) titles << QString::fromStdString(f.entry.desc);
        ResultBox::failure(main_window_, failure_texts(op, lang_code(lang)), titles);
    }));
}

}  // namespace kro::ui
