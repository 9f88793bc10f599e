#pragma once

#include <QPointer>
#include <QSize>
#include <memory>
#include <optional>

#include "command_runner.h"
#include "kro_optimizer.h"
#include "loading_screen.h"

namespace kro::app {

// Builds the main window over `runner`, with its System Info page reading
// `facts`, shows it and returns it.
[[nodiscard]] ui::KROOptimizer* open_main_window(CommandRunner& runner, ui::FactsSource facts,
                                                 std::optional<QSize> screen = std::nullopt);

// The program's start: the loading screen first, then, when it has gone, the
// main window. Closing windows ends the program only from the main window on:
// destroying the loading screen must not end it.
class StartUp {
  public:
    StartUp(CommandRunner& runner, ui::FactsSource facts,
            std::optional<QSize> screen = std::nullopt, LoadingScreen::Options options = {});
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
    ui::FactsSource facts_;
    std::optional<QSize> screen_;
    QPointer<ui::KROOptimizer> main_window_;
    int opened_ = 0;
    std::unique_ptr<LoadingScreen> loading_;
};

}  // namespace kro::app
