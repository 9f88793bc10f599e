#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <string_view>

#include "change_set.h"
#include "command_runner.h"
#include "journal.h"
#include "tweak_action.h"

namespace kro::ui {

enum class Language { tr, en };

// The catalogue's and the texts' code for a language: "TR" or "EN".
[[nodiscard]] constexpr std::string_view lang_code(Language l) {
    return l == Language::tr ? "TR" : "EN";
}

// The state the widgets of the main window share: the change set and the
// interface language. Everything lives on the UI thread; widgets read it and
// hear about changes through the signals instead of calling each other.
class UiModel final : public QObject {
    Q_OBJECT

  public:
    explicit UiModel(CommandRunner& runner, QObject* parent = nullptr);

    [[nodiscard]] Language language() const { return language_; }
    [[nodiscard]] std::string_view lang() const { return lang_code(language_); }
    void set_language(Language l);
    void toggle_language();

    // A card switched on or off: remembers its state under its key and
    // selects or withdraws its change.
    void switch_card(ActionRef command, const std::string& title, bool on);
    [[nodiscard]] bool remembered_state(const std::string& key) const {
        return changes_.remembered_state(key);
    }
    [[nodiscard]] std::size_t pending_count() const { return changes_.pending_count(); }
    [[nodiscard]] std::size_t applied_count() const { return changes_.applied_count(); }

    // Apply-all and undo-all. A command that cannot be started throws, with
    // the change set as it was (the confirmation stays open for another try).
    void apply(OperationReport report = {}, FailureReport each_failure = {});
    void undo(OperationReport report = {}, FailureReport each_failure = {});

    // Takes up the state an earlier run saved: applied changes and card
    // states as they were, nothing pending; every card is drawn again.
    void restore(const JournalState& state);

    // The first step of every apply-all and undo-all, before any of its
    // commands: hears what the journal must hold once the operation is done.
    using FirstStep = std::function<void(JournalState)>;
    void set_first_step(FirstStep step) { first_step_ = std::move(step); }

    // Read-only view for tests and the failure box.
    [[nodiscard]] const ChangeSet& changes() const { return changes_; }

  signals:
    void countsChanged();
    // Undo-all switched cards off: whatever shows them must be drawn again.
    void statesReset();
    void languageChanged(kro::ui::Language language);

  private:
    ChangeSet changes_;
    FirstStep first_step_;
    Language language_ = Language::tr;
};

}  // namespace kro::ui
