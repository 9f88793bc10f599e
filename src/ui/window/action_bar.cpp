#include "action_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>

#include "dialogs.h"
#include "flat_button.h"
#include "fonts.h"
#include "palette.h"
#include "surface.h"

namespace kro::ui {

namespace {
constexpr Rgb kUndoHover{0xd0, 0x1f, 0x68};
constexpr Rgb kUndoPressed{0xa0, 0x15, 0x48};
constexpr Rgb kDisabled{0x2a, 0x2a, 0x35};
constexpr int kButtonChars = 12;
}  // namespace

ActionBar::ActionBar(QWidget* bottom_bar, QWidget* main_window, ChangeSet& changes, Hooks hooks)
    : QObject(bottom_bar), main_window_(main_window), changes_(changes), hooks_(std::move(hooks)) {
    const std::string lang = hooks_.lang().toStdString();
    change_counter = new QLabel(QString::fromStdString(counter_text(0, lang)), bottom_bar);
    change_counter->setFont(ui_font(9));
    set_text_colour(change_counter, TEXT_MUTED);

    // The button labels are the same in both languages.
    undo_btn = new FlatButton(QStringLiteral("⟲ Geri Al"), ui_font(10, true),
                              {PINK, WHITE, kUndoPressed, WHITE}, kButtonChars, bottom_bar,
                              FlatButton::Hover{kUndoHover, WHITE, PINK, WHITE});
    undo_btn->setObjectName("undo_btn");
    apply_btn = new FlatButton(QStringLiteral("✓ Uygula"), ui_font(10, true),
                               {ACCENT, WHITE, ACCENT_GLOW, WHITE}, kButtonChars, bottom_bar,
                               FlatButton::Hover{ACCENT_GLOW, WHITE, ACCENT, WHITE});
    apply_btn->setObjectName("apply_btn");
    // Disabled from the start, yet in their enabled colours until the first refresh.
    undo_btn->setEnabled(false);
    apply_btn->setEnabled(false);

    auto* row = new QHBoxLayout(bottom_bar);
    row->setContentsMargins(20, 15, 20, 15);
    row->setSpacing(0);
    row->addWidget(change_counter);
    row->addSpacing(20);
    row->addStretch(1);
    row->addWidget(apply_btn);
    row->addSpacing(10);
    row->addWidget(undo_btn);

    connect(apply_btn, &QPushButton::clicked, this, &ActionBar::apply_changes);
    connect(undo_btn, &QPushButton::clicked, this, &ActionBar::undo_changes);
}

void ActionBar::update_button_states() {
    const std::string lang = hooks_.lang().toStdString();
    const std::size_t pending = changes_.pending_count();
    change_counter->setText(QString::fromStdString(counter_text(pending, lang)));
    apply_btn->setEnabled(pending > 0);
    apply_btn->set_background(pending > 0 ? ACCENT : kDisabled);
    const bool applied = changes_.applied_count() > 0;
    undo_btn->setEnabled(applied);
    undo_btn->set_background(applied ? PINK : kDisabled);
}

void ActionBar::apply_changes() {
    confirm(Operation::apply);
}

void ActionBar::undo_changes() {
    confirm(Operation::undo);
}

void ActionBar::confirm(Operation op) {
    const std::size_t n =
        op == Operation::apply ? changes_.pending_count() : changes_.applied_count();
    if (n == 0) return;
    // Both boxes of one Apply or Undo speak the language of the moment it opened.
    const QString lang = hooks_.lang();
    auto* box = new ConfirmBox(main_window_, op, confirm_texts(op, n, lang.toStdString()));
    connect(box->yes_button(), &QPushButton::clicked, this,
            [this, op, box, lang] { carry_out(op, box, lang); });
    box->show();
}

void ActionBar::carry_out(Operation op, ConfirmBox* box, const QString& lang) {
    try {
        if (op == Operation::apply) {
            changes_.do_apply(report_failures(op, lang));
        } else {
            changes_.do_undo(report_failures(op, lang));
        }
    } catch (...) {
        // A command that could not be started stops here: the box stays open
        // and the change set is as it was, so Yes can be pressed again.
        return;
    }
    update_button_states();
    // Undone cards show off again.
    if (op == Operation::undo && hooks_.rerender_current_page) hooks_.rerender_current_page();
    box->close();
    ResultBox::success(main_window_, op, success_texts(op, lang.toStdString()));
}

OperationReport ActionBar::report_failures(Operation op, const QString& lang) {
    // Commands end on worker threads; the relay brings the report to this
    // thread, always after the success box has opened.
    return relay_.wrap(OperationReport([this, op, lang](std::vector<FailedChange> failed) {
        if (failed.empty()) return;
        QStringList titles;
        for (const FailedChange& f : failed) titles << QString::fromStdString(f.entry.desc);
        ResultBox::failure(main_window_, failure_texts(op, lang.toStdString()), titles);
    }));
}

}  // namespace kro::ui
