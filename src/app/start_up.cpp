#include "start_up.h"

#include <QApplication>

namespace kro::app {

ui::KROOptimizer* open_main_window(CommandRunner& runner, std::optional<QSize> screen,
                                   const std::function<void(ui::KROOptimizer&)>& before_show) {
    auto* window = new ui::KROOptimizer(runner, screen);
    if (before_show) before_show(*window);
    window->show();
    return window;
}

StartUp::StartUp(CommandRunner& runner, std::optional<QSize> screen, LoadingScreen::Options options,
                 JournalOpener open_journal)
    : runner_(runner), screen_(screen) {
    // The disk is read while the loading screen plays, off the UI thread.
    if (open_journal) journal_ = std::async(std::launch::async, std::move(open_journal));
    QApplication::setQuitOnLastWindowClosed(false);
    if (!options.screen) options.screen = screen;
    loading_ = std::make_unique<LoadingScreen>([this] { open_main_app(); }, std::move(options));
}

StartUp::~StartUp() {
    loading_.reset();
    delete main_window_.data();
}

void StartUp::open_main_app() {
    main_window_ = open_main_window(runner_, screen_, [this](ui::KROOptimizer& window) {
        // Long done by now: the loading screen takes three seconds.
        if (journal_.valid()) window.take_up_journal(journal_.get());
    });
    ++opened_;
    QApplication::setQuitOnLastWindowClosed(true);
}

}  // namespace kro::app
