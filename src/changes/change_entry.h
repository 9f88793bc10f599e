#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "changes/command_runner.h"
#include "changes/tweak_action.h"

namespace kro {

// One selected change: the action to call, the flag apply-all passes to it
// (undo-all passes the negation) and the card title shown when it was chosen.
struct ChangeEntry {
    ActionRef func = nullptr;
    bool param = true;
    std::string desc;

    // The key under which the card's state is remembered.
    [[nodiscard]] std::string cmd_key() const;
    friend bool operator==(const ChangeEntry&, const ChangeEntry&) = default;
};

// The key of a card: its action's name, or its title when it has none.
[[nodiscard]] std::string cmd_key(ActionRef func, std::string_view title);

// A change whose command could not be started, ended with a failure or
// timed out.
struct FailedChange {
    ChangeEntry entry;
    Outcome outcome;
};

// Hears, once every command of one apply-all or undo-all has ended or timed
// out (the direct launches included, which may run for many minutes), which
// of its changes failed (empty when all went well). It is called on the
// thread that saw the last command end.
using OperationReport = std::function<void(std::vector<FailedChange>)>;

// Hears each failed change of an apply-all or undo-all as soon as it is
// known, on the thread that saw it.
using FailureReport = std::function<void(FailedChange)>;

}  // namespace kro
