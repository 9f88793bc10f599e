#pragma once

#include <QPointer>
#include <QSize>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "command_runner.h"
#include "journal_store.h"
#include "kro_optimizer.h"
#include "loading_screen.h"

namespace kro::app {

// Builds the main window over `runner`, lets `before_show` prepare it, shows
// it and returns it.
[[nodiscard]] ui::KROOptimizer* open_main_window(
    CommandRunner& runner, std::optional<QSize> screen = std::nullopt,
    const std::function<void(ui::KROOptimizer&)>& before_show = {});

// Opens the program's record of its changes; run on a worker while the
// loading screen shows. Without one nothing is kept.
using JournalOpener = std::function<JournalOpening()>;

// The program's start: the loading screen first, then, when it has gone, the
// main window. Closing windows ends the program only from the main window on:
// destroying the loading screen must not end it.
class StartUp {
  public:
    explicit StartUp(CommandRunner& runner, std::optional<QSize> screen = std::nullopt,
                     LoadingScreen::Options options = {}, JournalOpener open_journal = {});
    ~StartUp();
    StartUp(const StartUp&) = delete;
    StartUp& operator=(const StartUp&) = delete;

    [[nodiscard]] LoadingScreen& loading() { return *loading_; }
    // Null until the hand-over, and again once the main window has gone.
    [[nodiscard]] ui::KROOptimizer* main_window() const { return main_window_; }
    // Times the main window has been opened (once, in a whole run).
    [[nodiscard]] int main_windows_opened() const { return opened_; }

  private:
    void open_main_app();

    CommandRunner& runner_;
    std::optional<QSize> screen_;
    QPointer<ui::KROOptimizer> main_window_;
    int opened_ = 0;
    std::future<JournalOpening> journal_;
    std::unique_ptr<LoadingScreen> loading_;
};

}  // namespace kro::app
