#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>
#include <future>
#include <optional>

#include "app/loading_screen.h"
#include "changes/command_runner.h"
#include "changes/journal_store.h"
#include "ui/window/kro_optimizer.h"

namespace kro::app {

// Builds the main window over `runner`, with its System Info page reading
// `facts` and as much motion as `motion` allows, with the process's rights
// and its way to restart elevated, lets `before_show` prepare it, shows it
// and returns it.
[[nodiscard]] ui::KROOptimizer* open_main_window(
    CommandRunner& runner, ui::FactsSource facts, std::optional<QSize> screen = std::nullopt,
    const std::function<void(ui::KROOptimizer&)>& before_show = {},
    ui::Motion motion = ui::Motion::full);

// open_main_window without the showing: the window is built hidden.
[[nodiscard]] ui::KROOptimizer* build_main_window(
    CommandRunner& runner, ui::FactsSource facts, std::optional<QSize> screen = std::nullopt,
    const std::function<void(ui::KROOptimizer&)>& before_show = {},
    ui::Motion motion = ui::Motion::full);

// Opens the program's record of its changes; run on a worker while the
// loading screen shows. Without one nothing is kept.
using JournalOpener = std::function<JournalOpening()>;

// The program's start: the loading screen first, then, when it has gone, the
// main window. Closing windows ends the program only from the main window on:
// destroying the loading screen must not end it.
//
// The main window is built, hidden and with its first frame drawn, while the
// loading screen plays its last second; the hand-over then only shows it, in
// the same turn of the event loop that destroys the loading screen.
//
// The options' motion holds for both windows: with less motion neither
// moves more than it must.
//
// A main window that cannot be built at the hand-over is said (on stderr and
// in a message box) and ends the program with FAILED_EXIT_CODE, instead of
// leaving a process without a window.
class StartUp {
  public:
    static constexpr int FAILED_EXIT_CODE = 1;

    // Builds, shows and returns the main window.
    using WindowFactory = std::function<ui::KROOptimizer*()>;
    // Tells the user why the program cannot go on.
    using FailureReport = std::function<void(const QString& why)>;

    struct Hooks {
        // By default open_main_window over the start's runner and facts.
        WindowFactory make_window;
        // By default stderr and a message box.
        FailureReport report_failure;
        // By default QCoreApplication::exit.
        std::function<void(int status)> end_program;
        // By default none: nothing is kept across runs.
        JournalOpener open_journal;
    };

    StartUp(CommandRunner& runner, ui::FactsSource facts,
            std::optional<QSize> screen = std::nullopt, LoadingScreen::Options options = {},
            Hooks hooks = {});
    ~StartUp();
    StartUp(const StartUp&) = delete;
    StartUp& operator=(const StartUp&) = delete;

    // Null once the loading screen has gone.
    [[nodiscard]] LoadingScreen* loading() const { return loading_; }
    // Null until the hand-over, and again once the main window has gone.
    [[nodiscard]] ui::KROOptimizer* main_window() const { return main_window_; }
    // Times the main window has been opened (once, in a whole run).
    [[nodiscard]] int main_windows_opened() const { return opened_; }
    // The hand-over could not build the main window.
    [[nodiscard]] bool failed() const { return failed_; }

  private:
    void open_main_app();
    // Builds the main window ahead of the hand-over; a failure is left to the
    // hand-over, which tries again and says why.
    void prepare_main_window();
    ui::KROOptimizer* build_default_window();

    CommandRunner& runner_;
    ui::FactsSource facts_;
    std::optional<QSize> screen_;
    ui::Motion motion_;
    Hooks hooks_;
    QPointer<ui::KROOptimizer> main_window_;
    QPointer<ui::KROOptimizer> prepared_;  // built, hidden, not yet handed over
    int opened_ = 0;
    bool failed_ = false;
    QPointer<LoadingScreen> loading_;
    std::future<JournalOpening> journal_;
};

}  // namespace kro::app
