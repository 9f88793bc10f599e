#include "app/start_up.h"

#include <QApplication>
#include <QLayout>
#include <QMessageBox>
#include <cstdio>
#include <exception>

#include "platform/rights.h"

namespace kro::app {
namespace {

void say_why(const QString& why) {
    std::fprintf(stderr, "KRO Optimizer: %s\n", why.toLocal8Bit().constData());
    QMessageBox::critical(nullptr, QStringLiteral("KRO OPTIMIZER"), why);
}

}  // namespace

ui::KROOptimizer* build_main_window(CommandRunner& runner, ui::FactsSource facts,
                                    std::optional<QSize> screen,
                                    const std::function<void(ui::KROOptimizer&)>& before_show,
                                    ui::Motion motion) {
    // What the window says about rights and how it restarts elevated come
    // from the process, read here once.
    ui::KROOptimizer::Setup setup;
    setup.rights = kro::platform::read_rights_facts();
    if (kro::platform::can_restart_elevated()) {
        setup.restarter = [] { return kro::platform::restart_elevated(); };
    }
    setup.facts = std::move(facts);
    auto* window = new ui::KROOptimizer(runner, screen, std::nullopt, motion, std::move(setup));
    if (before_show) before_show(*window);
    return window;
}

ui::KROOptimizer* open_main_window(CommandRunner& runner, ui::FactsSource facts,
                                   std::optional<QSize> screen,
                                   const std::function<void(ui::KROOptimizer&)>& before_show,
                                   ui::Motion motion) {
    ui::KROOptimizer* window =
        build_main_window(runner, std::move(facts), screen, before_show, motion);
    window->show();
    return window;
}

StartUp::StartUp(CommandRunner& runner, ui::FactsSource facts, std::optional<QSize> screen,
                 LoadingScreen::Options options, Hooks hooks)
    : runner_(runner),
      facts_(std::move(facts)),
      screen_(screen),
      motion_(options.motion),
      hooks_(std::move(hooks)) {
    if (!hooks_.make_window) {
        hooks_.make_window = [this] {
            ui::KROOptimizer* window = prepared_ ? prepared_.data() : build_default_window();
            prepared_ = nullptr;
            window->show();
            return window;
        };
        options.prepare_main_app = [this] { prepare_main_window(); };
    }
    // The disk is read while the loading screen plays, off the UI thread.
    if (hooks_.open_journal) journal_ = std::async(std::launch::async, hooks_.open_journal);
    if (!hooks_.report_failure) hooks_.report_failure = say_why;
    if (!hooks_.end_program)
        hooks_.end_program = [](int status) { QCoreApplication::exit(status); };
    QApplication::setQuitOnLastWindowClosed(false);
    if (!options.screen) options.screen = screen;
    loading_ = new LoadingScreen([this] { open_main_app(); }, std::move(options));
}

StartUp::~StartUp() {
    // Top-level windows without a parent: this start made them.
    delete loading_.data();
    delete prepared_.data();
    delete main_window_.data();
}

ui::KROOptimizer* StartUp::build_default_window() {
    return build_main_window(
        runner_, facts_, screen_,
        [this](ui::KROOptimizer& window) {
            // Long done by now: the loading screen has played two seconds.
            if (journal_.valid()) window.take_up_journal(journal_.get());
        },
        motion_);
}

void StartUp::prepare_main_window() {
    if (prepared_ || main_window_) return;
    try {
        prepared_ = build_default_window();
    } catch (...) {
        return;
    }
    // Nothing of it moves until it is shown.
    ui::FrameClock::of(prepared_).set_paused(ui::FrameClock::Pause::hidden, true);
    // Its first frame, drawn now: polish, layouts, fonts, glyphs and cached
    // pixmaps are ready, so the frame drawn when it maps costs little.
    prepared_->ensurePolished();
    if (QLayout* layout = prepared_->layout()) layout->activate();
    static_cast<void>(prepared_->grab());
}

void StartUp::open_main_app() {
    // The hand-over runs on the loading screen's last tick, whose clock would
    // swallow an exception: what went wrong must reach the user instead.
    QString why;
    try {
        main_window_ = hooks_.make_window();
    } catch (const std::exception& e) {
        why = QString::fromLocal8Bit(e.what());
    } catch (...) {
        why = QStringLiteral("unknown error");
    }
    if (main_window_ == nullptr) {
        failed_ = true;
        if (why.isEmpty()) why = QStringLiteral("no window");
        hooks_.report_failure(
            QStringLiteral("Ana pencere açılamadı / the main window could not be built: ") + why);
        hooks_.end_program(FAILED_EXIT_CODE);
        return;
    }
    ++opened_;
    QApplication::setQuitOnLastWindowClosed(true);
}

}  // namespace kro::app
