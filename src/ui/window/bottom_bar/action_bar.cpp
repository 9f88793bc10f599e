#include "ui/window/bottom_bar/action_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStringList>

#include "changes/catalogue.h"
#include "changes/texts/rights_texts.h"
#include "ui/model/ui_model.h"
#include "ui/style/fonts.h"
#include "ui/style/palette.h"
#include "ui/toolkit/flat_button.h"
#include "ui/toolkit/qt_text.h"
#include "ui/toolkit/surface.h"
#include "ui/window/bottom_bar/activity_mark.h"
#include "ui/window/boxes/box_service.h"

namespace kro::ui {

namespace {
constexpr int BUTTON_CHARS = 12;
}  // namespace

ActionBar::ActionBar(QWidget* parent, OperationBoxes& boxes, UiModel& model)
    : QWidget(parent), boxes_(boxes), model_(model) {
    setFixedHeight(HEIGHT);
    setAttribute(Qt::WA_OpaquePaintEvent);
    change_counter_ = new QLabel(QString::fromStdString(counter_text(0, model_.lang())), this);
    change_counter_->setFont(ui_font(9));
    set_text_colour(change_counter_, TEXT_MUTED);

    // The button labels are the same in both languages.
    undo_btn_ = new FlatButton(QStringLiteral("⟲ Geri Al"), ui_font(10, true),
                               {PINK, WHITE, UNDO_PRESSED, WHITE}, BUTTON_CHARS, this,
                               FlatButton::Hover{UNDO_HOVER, WHITE, PINK, WHITE});
    undo_btn_->setObjectName("undo_btn");
    apply_btn_ = new FlatButton(QStringLiteral("✓ Uygula"), ui_font(10, true),
                                {ACCENT, WHITE, ACCENT_GLOW, WHITE}, BUTTON_CHARS, this,
                                FlatButton::Hover{ACCENT_GLOW, WHITE, ACCENT, WHITE});
    apply_btn_->setObjectName("apply_btn");
    activity_ = new ActivityMark(this);
    running_note_ = new QLabel(this);
    running_note_->setObjectName("running_note");
    running_note_->setFont(ui_font(9));
    set_text_colour(running_note_, TEXT_MUTED);
    running_note_->hide();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 15, 20, 15);
    row->setSpacing(0);
    row->addWidget(change_counter_);
    row->addSpacing(20);
    row->addWidget(activity_, 0, Qt::AlignVCenter);
    row->addSpacing(6);
    row->addWidget(running_note_);
    row->addStretch(1);
    row->addWidget(apply_btn_);
    row->addSpacing(10);
    row->addWidget(undo_btn_);

    connect(apply_btn_, &QPushButton::clicked, this, &ActionBar::apply_changes);
    connect(undo_btn_, &QPushButton::clicked, this, &ActionBar::undo_changes);
    connect(&model_, &UiModel::countsChanged, this, &ActionBar::update_button_states);
    // The counter speaks the new language.
    connect(&model_, &UiModel::languageChanged, this, &ActionBar::update_button_states);
    // A button that does nothing must not look live: the bar starts as the
    // model's counts say, both buttons disabled and grey on a fresh window.
    update_button_states();
    // The model brings the queue's reports to this thread, in order; those of
    // an operation arrive after the success box of its Yes has opened.
    connect(&model_, &UiModel::queueCountsChanged, this,
            [this](const QueueCounts& c) { show_running(c); });
    connect(&model_, &UiModel::changeFailed, this,
            [this](OperationTag op, const FailedChange&, const std::vector<FailedChange>& so_far) {
                on_change_failed(op, so_far);
            });
    connect(&model_, &UiModel::operationEnded, this,
            [this](OperationTag op, const std::vector<FailedChange>&) { on_operation_ended(op); });
}

std::string ActionBar::running_note_text() const {
    // A command past its deadline still holds everything after it: the note
    // says which, and for how long, instead of a bare count.
    if (running_.overdue)
        return overdue_text(running_.overdue->action, running_.overdue->running_for, model_.lang());
    return running_text(running_.total(), model_.lang());
}

void ActionBar::show_running(const QueueCounts& counts) {
    running_ = counts;
    running_note_->setText(QString::fromStdString(running_note_text()));
    running_note_->setVisible(counts.total() > 0);
    activity_->set_active(counts.total() > 0);
}

void ActionBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), qcolor(SIDEBAR_BG));
}

void ActionBar::update_button_states() {
    const std::size_t pending = model_.pending_count();
    change_counter_->setText(QString::fromStdString(counter_text(pending, model_.lang())));
    const bool applied = model_.applied_count() > 0;
    // What comes alive does so first: a button disabled by its own press
    // (by the keyboard) hands the focus on to the other one.
    if (pending > 0) apply_btn_->setEnabled(true);
    if (applied) undo_btn_->setEnabled(true);
    apply_btn_->setEnabled(pending > 0);
    apply_btn_->set_background(pending > 0 ? ACCENT : DISABLED_BUTTON);
    undo_btn_->setEnabled(applied);
    undo_btn_->set_background(applied ? PINK : DISABLED_BUTTON);
    running_note_->setText(QString::fromStdString(running_note_text()));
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
    ConfirmTexts texts = confirm_texts(op, n, lang_code(lang));
    texts.notice = confirm_notice(model_.rights(), lang_code(lang));
    boxes_.ask_confirm(op, texts, [this, op, lang] { carry_out(op, lang); });
}

std::vector<QWidget*> ActionBar::focus_places() const {
    return {apply_btn_, undo_btn_};
}

// The failures of one apply-all or undo-all, in the language its boxes speak.
struct ActionBar::FailureFeed {
    Operation op;
    Language lang;
    QStringList titles;
    QPointer<ResultBox> success;
    QPointer<ResultBox> box;
    bool waiting = false;  // a show is already queued behind another box
};

void ActionBar::carry_out(Operation op, Language lang) {
    // The Yes that runs this is the open confirmation's.
    QPointer<ConfirmBox> box = boxes_.confirm_box();
    // The model's signals refresh this bar and, after an undo, the page. The
    // commands run later, on the queue; a command that cannot start is one
    // more failure in the box.
    const OperationId id = op == Operation::apply ? model_.apply() : model_.undo();
    auto feed = std::make_shared<FailureFeed>(FailureFeed{op, lang, {}, {}, {}, false});
    if (id != 0) feeds_[id] = feed;
    if (box != nullptr) box->close();
    feed->success = boxes_.tell_success(op, success_texts(op, lang_code(lang)));
}

void ActionBar::on_change_failed(OperationTag op, const std::vector<FailedChange>& so_far) {
    const auto it = feeds_.find(op.id);
    if (it == feeds_.end()) return;
    const std::shared_ptr<FailureFeed>& feed = it->second;
    feed->titles.clear();
    for (const FailedChange& f : so_far) {
        // Named in the box's language, whatever language the card was in.
        const std::string_view name =
            change_title(f.entry.func, f.entry.desc, lang_code(feed->lang));
        const std::string title =
            f.outcome.timed_out ? timed_out_title(name, lang_code(feed->lang)) : std::string(name);
        feed->titles << to_qstring(title);
    }
    show_failures(feed);
}

void ActionBar::on_operation_ended(OperationTag op) {
    // A box still to open holds its feed itself.
    feeds_.erase(op.id);
}

void ActionBar::show_failures(const std::shared_ptr<FailureFeed>& feed) {
    if (feed->waiting) return;
    QWidget* in_the_way = feed->success;
    if (ConfirmBox* confirm = boxes_.confirm_box();
        in_the_way == nullptr && confirm != nullptr && confirm->isVisible()) {
        in_the_way = confirm;
    }
    if (in_the_way != nullptr) {
        feed->waiting = true;
        // Queued: while `destroyed` is being sent, the box is not gone yet.
        connect(
            in_the_way, &QObject::destroyed, this,
            [this, feed] {
                feed->waiting = false;
                show_failures(feed);
            },
            Qt::QueuedConnection);
        return;
    }
    if (feed->box != nullptr) {
        feed->box->set_failed_titles(feed->titles);
        return;
    }
    feed->box = boxes_.tell_failures(failure_texts(feed->op, lang_code(feed->lang)), feed->titles);
}

}  // namespace kro::ui
