// Runs the main window with all its loops for a fixed time and prints what it
// costs: the process's share of one core, peak RSS, each loop's tick rate
// against its nominal rate, the mean cost of a tick and of the paints it
// causes, and the longest single event dispatch (an event-loop stall).
//
// Usage: window_bench [seconds=10] [--screenshot file.png] [--no-page]
// --no-page clears the content area, leaving the frame's own loops alone.
// Run it on a display (xvfb-run -a -s "-screen 0 1920x1080x24" window_bench).
#include <sys/resource.h>
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "fonts.h"
#include "kro_optimizer.h"
#include "recording_runner.h"
#include "tick_loop.h"

namespace {

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long peak_rss_kib() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

struct LoopStats {
    long long ticks = 0;
    double tick_ns = 0;      // time inside the tick
    double interval_ms = 0;  // sum of intervals between consecutive ticks of one loop
    long long intervals = 0;
    int delay_ms = 0;  // the delay the loop asks for
};

struct PaintStats {
    long long count = 0;
    double ns = 0;
};

// Times every event dispatch while `recording` is on.
class TimedApp final : public QApplication {
  public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (!recording) return QApplication::notify(receiver, event);
        const QEvent::Type type = event->type();
        auto* loop = type == QEvent::Timer ? qobject_cast<kro::ui::TickLoop*>(receiver) : nullptr;
        const int delay = loop != nullptr ? loop->last_delay() : 0;
        const std::string name = loop != nullptr ? loop->objectName().toStdString() : std::string();
        ++depth_;
        timespec cpu_a{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu_a);
        QElapsedTimer t;
        t.start();
        const bool result = QApplication::notify(receiver, event);
        const qint64 ns = t.nsecsElapsed();
        --depth_;

        if (depth_ == 0) {
            if (ns > 4'000'000) ++over_4ms;
            if (ns > longest_ns) {
                timespec cpu_b{};
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu_b);
                longest_ns = ns;
                longest_cpu_ns = (cpu_b.tv_sec - cpu_a.tv_sec) * 1'000'000'000LL +
                                 (cpu_b.tv_nsec - cpu_a.tv_nsec);
                longest_type = type;
            }
        }
        if (loop != nullptr) {
            LoopStats& s = loops[name];
            ++s.ticks;
            s.tick_ns += static_cast<double>(ns);
            s.delay_ms = delay;
            const qint64 now = clock.nsecsElapsed();
            auto it = last_tick.find(receiver);
            if (it != last_tick.end()) {
                s.interval_ms += static_cast<double>(now - it->second) / 1e6;
                ++s.intervals;
            } else {
                QObject::connect(receiver, &QObject::destroyed, receiver,
                                 [this, receiver] { last_tick.erase(receiver); });
            }
            last_tick[receiver] = now;
        } else if (type == QEvent::Paint) {
            PaintStats& p = paints[receiver->metaObject()->className()];
            ++p.count;
            p.ns += static_cast<double>(ns);
        } else if (type == QEvent::UpdateRequest && depth_ == 0) {
            ++updates.count;
            updates.ns += static_cast<double>(ns);
        }
        return result;
    }

    bool recording = false;
    QElapsedTimer clock;
    std::map<std::string, LoopStats> loops;
    std::map<QObject*, qint64> last_tick;
    std::map<std::string, PaintStats> paints;
    PaintStats updates;
    qint64 longest_ns = 0;
    long long longest_cpu_ns = 0;  // of that dispatch, the UI thread's own CPU time
    long long over_4ms = 0;
    QEvent::Type longest_type = QEvent::None;

  private:
    int depth_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    const char* screenshot = nullptr;
    bool page = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            screenshot = argv[++i];
        } else if (std::strcmp(argv[i], "--no-page") == 0) {
            page = false;
        } else {
            seconds = std::max(1.0, std::atof(argv[i]));
        }
    }

    TimedApp app(argc, argv);
    kro::ui::install_font_substitutes();
    kro::test::RecordingRunner runner;
    QPointer<kro::ui::KROOptimizer> window = new kro::ui::KROOptimizer(runner);
    if (!page) window->clear_content();
    window->show();

    // Warm up past the 200-ms start of the particles, then measure.
    constexpr int warm_up_ms = 1500;
    double cpu0 = 0;
    QTimer::singleShot(warm_up_ms, &app, [&] {
        if (screenshot != nullptr) window->grab().save(QString::fromLocal8Bit(screenshot));
        cpu0 = cpu_seconds();
        app.clock.start();
        app.recording = true;
    });
    QTimer::singleShot(warm_up_ms + static_cast<int>(seconds * 1000), &app, [&] {
        app.recording = false;
        app.quit();
    });
    app.exec();
    const double wall = static_cast<double>(app.clock.nsecsElapsed()) / 1e9;
    const double cpu = cpu_seconds() - cpu0;

    std::printf("main window, idle, %.1f s measured (after %.1f s warm-up)\n", wall,
                warm_up_ms / 1000.0);
    std::printf("  CPU: %.2f %% of one core    peak RSS: %.1f MiB\n", 100.0 * cpu / wall,
                static_cast<double>(peak_rss_kib()) / 1024.0);
    // A dispatch that takes long in wall time but little CPU was waiting (for
    // the display server, or for a core on a busy machine), not working.
    std::printf(
        "  longest event dispatch (stall): %.2f ms wall, %.2f ms CPU (event type %d); "
        "%lld dispatches over 4 ms\n",
        static_cast<double>(app.longest_ns) / 1e6, static_cast<double>(app.longest_cpu_ns) / 1e6,
        static_cast<int>(app.longest_type), app.over_4ms);
    std::printf("  %-18s %8s %10s %10s %9s %12s\n", "loop", "ticks", "rate/s", "nominal/s",
                "deviation", "tick cost");
    for (const auto& [name, s] : app.loops) {
        const double tick_ms = s.tick_ns / static_cast<double>(s.ticks) / 1e6;
        const double nominal = 1000.0 / (s.delay_ms + tick_ms);
        const double rate =
            s.intervals > 0 ? 1000.0 * static_cast<double>(s.intervals) / s.interval_ms : 0;
        std::printf("  %-18s %8lld %10.2f %10.2f %8.1f%% %9.3f ms\n", name.c_str(), s.ticks, rate,
                    nominal, 100.0 * (rate - nominal) / nominal, tick_ms);
    }
    std::printf(
        "  window repaints (UpdateRequest: paint + flush): %lld, mean %.3f ms\n", app.updates.count,
        app.updates.count > 0 ? app.updates.ns / static_cast<double>(app.updates.count) / 1e6
                              : 0.0);
    for (const auto& [name, p] : app.paints) {
        std::printf("  paint %-24s %8lld   mean %.3f ms\n", name.c_str(), p.count,
                    p.ns / static_cast<double>(p.count) / 1e6);
    }
    delete window.data();
    return 0;
}
