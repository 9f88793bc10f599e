#include "start_up.h"

#include <QApplication>

namespace kro::app {

ui::KROOptimizer* open_main_window(CommandRunner& runner, ui::FactsSource facts,
                                   std::optional<QSize> screen) {
    auto* window = new ui::KROOptimizer(runner, screen);
    window->set_facts_source(std::move(facts));
    window->show();
    return window;
}

StartUp::StartUp(CommandRunner& runner, ui::FactsSource facts, std::optional<QSize> screen,
                 LoadingScreen::Options options)
    : runner_(runner), facts_(std::move(facts)), screen_(screen) {
    QApplication::setQuitOnLastWindowClosed(false);
    if (!options.screen) options.screen = screen;
    loading_ = std::make_unique<LoadingScreen>([this] { open_main_app(); }, std::move(options));
}

StartUp::~StartUp() {
    loading_.reset();
    delete main_window_.data();
}

void StartUp::open_main_app() {
    main_window_ = open_main_window(runner_, facts_, screen_);
    ++opened_;
    QApplication::setQuitOnLastWindowClosed(true);
}

}  // namespace kro::app
