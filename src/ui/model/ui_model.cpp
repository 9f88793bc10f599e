/*
 * Connects the UI model to the command session. The model forwards the user's choices to the
 * session and raises Qt signals so that views update, while Relay turns the session's listener
 * callbacks into the model's signals. Relay is subscribed in the constructor and unsubscribed in
 * the destructor body, before any member is destroyed.
 */
#include "ui/model/ui_model.h"

#include <functional>

namespace kro::ui {

// Hears the session on its threads and tells the model on the UI thread.
class UiModel::Relay final : public SessionListener {
  public:
    // Each signal is wrapped by the model's relay_ before it is stored. The stored functions take
    // their arguments by value, so the session's const references are copied at each call.
    explicit Relay(UiModel& model) : model_(&model) {
        post_counts_ = model.relay_.wrap(std::function<void(QueueCounts)>(
            [m = model_](QueueCounts c) { emit m->queueCountsChanged(c); }));
        post_failure_ = model.relay_.wrap(
            std::function<void(OperationTag, FailedChange, std::vector<FailedChange>)>(
                [m = model_](OperationTag op, FailedChange f, std::vector<FailedChange> so_far) {
                    emit m->changeFailed(op, f, so_far);
                }));
        post_end_ = model.relay_.wrap(std::function<void(OperationTag, std::vector<FailedChange>)>(
            [m = model_](OperationTag op, std::vector<FailedChange> failures) {
                emit m->operationEnded(op, failures);
            }));
        post_journal_ =
            model.relay_.wrap(std::function<void(std::string)>([m = model_](std::string reason) {
                emit m->journalNotSaved(QString::fromStdString(reason));
            }));
    }

    void counts_changed(QueueCounts counts) override { post_counts_(counts); }
    void change_failed(const OperationTag& op, const FailedChange& failed,
                       const std::vector<FailedChange>& so_far) override {
        post_failure_(op, failed, so_far);
    }
    void operation_ended(const OperationTag& op,
                         const std::vector<FailedChange>& failures) override {
        post_end_(op, failures);
    }
    void journal_not_saved(const std::string& reason) override { post_journal_(reason); }

  private:
    UiModel* model_;
    std::function<void(QueueCounts)> post_counts_;
    std::function<void(OperationTag, FailedChange, std::vector<FailedChange>)> post_failure_;
    std::function<void(OperationTag, std::vector<FailedChange>)> post_end_;
    std::function<void(std::string)> post_journal_;
};

UiModel::UiModel(CommandRunner& runner, QObject* parent)
    : QObject(parent), listener_(std::make_unique<Relay>(*this)), session_(runner) {
    // Subscribes in the body, once listener_ and session_ are both built.
    session_.subscribe(*listener_);
}

UiModel::~UiModel() {
    session_.unsubscribe(*listener_);
}

void UiModel::set_language(Language l) {
    // No signal when the language is unchanged, so listeners hear only real switches.
    if (l == language_) return;
    language_ = l;
    emit languageChanged(l);
}

void UiModel::toggle_language() {
    set_language(language_ == Language::tr ? Language::en : Language::tr);
}

void UiModel::set_rights(const kro::platform::RightsFacts& facts) {
    // A repeated read with identical facts raises no rightsChanged.
    if (facts == rights_) return;
    rights_ = facts;
    emit rightsChanged();
}

void UiModel::switch_card(ActionRef command, const std::string& title, bool on) {
    session_.switch_card(command, title, on);
    emit cardSwitched(cmd_key(command, title));
    emit countsChanged();
}

void UiModel::restore(const JournalState& state) {
    session_.restore(state);
    emit countsChanged();
    emit statesReset();
}

OperationId UiModel::apply() {
    // Only the id comes back. The failures and the end of the operation reach the model through
    // Relay as changeFailed and operationEnded, whose tags carry the same id.
    const OperationId id = session_.do_apply().tag.id;
    emit countsChanged();
    return id;
}

OperationId UiModel::undo() {
    const OperationId id = session_.do_undo().tag.id;
    emit countsChanged();
    // undo, like restore, resets states from the session, so both raise statesReset.
    emit statesReset();
    return id;
}

void UiModel::stop_commands() {
    const std::vector<DroppedChange> dropped = session_.close();
    // An empty list means nothing was lost, so no signal is raised.
    if (!dropped.empty()) emit commandsDropped(dropped);
}

}  // namespace kro::ui
