// Times drawing the option pages and switching the language, and checks what
// thousands of page switches leave behind: loops still running and memory.
//
// Usage: pages_bench [iterations=200] [switches=2000]
// Run it on a display (xvfb-run -a -s "-screen 0 1920x1080x24" pages_bench),
// or headless with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "changes/catalogue.h"
#include "recording_runner.h"
#include "ui/style/fonts.h"
#include "ui/toolkit/frame_clock.h"
#include "ui/window/frame/content_area.h"
#include "ui/window/kro_optimizer.h"

namespace {

// Reads the resident set size in KiB from `/proc/self/status`. It returns -1 when the file cannot
// be read or has no `VmRSS:` line.
long rss_kib() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        // When the key is not the one sought, the rest of its line is skipped, so the next read
        // starts at the next key.
        status.ignore(4096, '\n');
    }
    return -1;
}

// What the event loop does after a page is drawn: lays it out, deletes the
// widgets of the page before and paints the new one.
void settle(kro::ui::KROOptimizer& w) {
    QCoreApplication::sendPostedEvents();
    // `DeferredDelete` is asked for by name, so widgets queued for deletion are destroyed within
    // the timed span rather than left to pile up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // `repaint` paints at once, so the cost of painting is counted in the timing.
    w.content()->repaint();
}

struct Figures {
    double median_ms;
    double p99_ms;
};

// Times `fn` on its own `iterations` times. It returns the median and the 99th percentile.
template <typename Fn>
Figures time_it(int iterations, Fn fn) {
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(iterations));
    QElapsedTimer t;
    for (int i = 0; i < iterations; ++i) {
        t.start();
        fn();
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // The index is floor(q·n), kept at most n−1. With 200 samples, the median is index 100 and p99
    // is index 198. With one sample, both are index 0.
    const auto at = [&ms](double q) {
        return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))];
    };
    return {at(0.5), at(0.99)};
}

// Used after the switch loop to show how many loops by this name the window's frame clock reports
// as armed.
int armed_named(const kro::ui::KROOptimizer& w, const char* name) {
    return w.frame_clock().armed_count(name);
}

}  // namespace

int main(int argc, char** argv) {
    const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int switches = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2000;
    QApplication app(argc, argv);
    kro::ui::install_font_substitutes();
    kro::test::RecordingRunner runner;
    kro::ui::KROOptimizer w(runner);
    w.show();
    // A fixed 20 rounds of event handling let the window show and lay itself out before anything
    // is timed.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();

    std::printf("platform: %s, window %dx%d, %d renders per page\n",
                qPrintable(QGuiApplication::platformName()), w.width(), w.height(), iterations);
    std::printf("%-16s %10s %10s\n", "page", "median ms", "p99 ms");
    for (const kro::PageRecord& page : kro::pages()) {
        // The sysinfo page is left out here, and in the switch loop it is replaced by the actual
        // page.
        if (page.page == kro::Page::sysinfo) continue;
        const Figures f = time_it(iterations, [&] {
            // The same page is shown again on every iteration. Through `settle`, its layout, the
            // deletion of the page before and the paint all fall inside the timed span.
            w.show_page(page.page);
            settle(w);
        });
        std::printf("%-16s %10.2f %10.2f\n", std::string(page.operation).c_str(), f.median_ms,
                    f.p99_ms);
    }

    w.show_page(kro::Page::actual);
    settle(w);
    const Figures lang = time_it(iterations, [&] {
        w._toggle_lang();
        settle(w);
    });
    std::printf("%-16s %10.2f %10.2f\n", "language switch", lang.median_ms, lang.p99_ms);

    const auto& all = kro::pages();
    const long rss_before = rss_kib();
    // The page list is cycled by index modulo its size, so with 2000 switches and N pages each
    // page comes up about 2000/N times.
    for (int i = 0; i < switches; ++i) {
        const kro::Page p = all[static_cast<std::size_t>(i) % all.size()].page;
        w.show_page(p == kro::Page::sysinfo ? kro::Page::actual : p);
        settle(w);
        // Between switches, timers and other queued work get to run, as they would between clicks.
        QCoreApplication::processEvents();
    }
    const long rss_after = rss_kib();
    // A negative difference means memory was given back. A -1 on either side means the RSS could
    // not be read.
    std::printf(
        "after %d page switches: %d title loop(s), %d separator loop(s) armed; RSS %ld KiB -> %ld "
        "KiB (%+ld KiB)\n",
        switches, armed_named(w, "header_title"), armed_named(w, "header_separator"), rss_before,
        rss_after, rss_after - rss_before);
    return 0;
}
