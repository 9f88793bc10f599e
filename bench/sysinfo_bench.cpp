// Times what the System Info page takes of the UI thread: show_sysinfo (the
// header, the loading label and starting the worker) and _render (the nine
// cards from gathered facts). Also prints how long gathering the real facts
// takes on this machine, on the worker's side.
//
// Usage: sysinfo_bench [iterations=200] [--screenshot file.png]
// With --screenshot it also saves the window showing the page with the real
// facts, after the timings.
// Run it on a display (xvfb-run -a -s "-screen 0 1920x1080x24" sysinfo_bench),
// or headless with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <vector>

#include "recording_runner.h"
#include "ui/pages/sysinfo_page.h"
#include "ui/style/fonts.h"
#include "ui/window/frame/content_area.h"
#include "ui/window/kro_optimizer.h"

namespace {

struct Figures {
    double median_ms;
    double p99_ms;
};

Figures summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const auto at = [&ms](double q) {
        return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))];
    };
    return {at(0.5), at(0.99)};
}

double elapsed_ms(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// What the event loop does after a page is drawn: lays it out, deletes the
// page before and paints the new one.
void settle(kro::ui::KROOptimizer& w) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w.content()->repaint();
}

}  // namespace

int main(int argc, char** argv) {
    const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const QString screenshot = argc > 3 && std::strcmp(argv[2], "--screenshot") == 0
                                   ? QString::fromLocal8Bit(argv[3])
                                   : QString();
    QApplication app(argc, argv);
    kro::ui::install_font_substitutes();

    const bool gpu_available = kro::platform::gpu_facility_available();
    // The real facts, once: the cards are built from them.
    QElapsedTimer t;
    t.start();
    const auto facts = kro::ui::system_facts_source(gpu_available)();
    const double first_gather = elapsed_ms(t);
    t.start();
    const auto again = kro::ui::system_facts_source(gpu_available)();
    const double second_gather = elapsed_ms(t);
    std::printf("gathering (worker side): first %.2f ms (loads the GPU facility), then %.2f ms%s\n",
                first_gather, second_gather, facts.ok() ? "" : " -- failed");
    if (!facts.ok()) std::printf("  failure: %s\n", facts.error().c_str());
    (void)again;

    kro::test::RecordingRunner runner;
    kro::ui::KROOptimizer w(runner);
    w.show();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();

    // Workers wait at this gate until the end, so no result lands on a page
    // while it is being timed.
    std::promise<void> gate;
    const std::shared_future<void> open = gate.get_future().share();
    w.set_facts_source([open, facts] {
        open.wait();
        return facts;
    });

    std::vector<double> show_ms;
    std::vector<double> render_ms;
    for (int i = 0; i < iterations; ++i) {
        t.start();
        w.show_page(kro::Page::sysinfo);
        show_ms.push_back(elapsed_ms(t));
        auto* page = qobject_cast<kro::ui::SysinfoPage*>(w.content()->page());
        settle(w);
        t.start();
        page->_render(facts);
        render_ms.push_back(elapsed_ms(t));
        settle(w);
    }
    gate.set_value();

    const Figures show = summarise(show_ms);
    const Figures render = summarise(render_ms);
    std::printf("platform: %s, window %dx%d, %d renders\n",
                qPrintable(QGuiApplication::platformName()), w.width(), w.height(), iterations);
    std::printf("%-14s %10s %10s %10s\n", "UI thread", "median ms", "p99 ms", "goal ms");
    std::printf("%-14s %10.2f %10.2f %10s\n", "show_sysinfo", show.median_ms, show.p99_ms, "5");
    std::printf("%-14s %10.2f %10.2f %10s\n", "_render", render.median_ms, render.p99_ms, "10");

    if (!screenshot.isEmpty()) {
        w.set_facts_source(kro::ui::system_facts_source(gpu_available));
        w.show_page(kro::Page::sysinfo);
        qobject_cast<kro::ui::SysinfoPage*>(w.content()->page())->gathering().wait();
        for (int i = 0; i < 20; ++i) settle(w);
        w.grab().save(screenshot);
        std::printf("screenshot: %s\n", qPrintable(screenshot));
    }
    return 0;
}
