// Runs the main window with all its loops for a fixed time and prints what it
// costs: the process's share of one core, peak RSS, each loop's tick rate
// against its nominal rate, the mean cost of a tick and of the paints it
// causes, and the longest single event dispatch (an event-loop stall).
//
// Usage: window_bench [seconds=10] [--screenshot file.png] [--no-page] [--extra N]
//                    [--no-particles] [--probe]
// --no-page clears the content area, leaving the frame's own loops alone;
// --extra N adds N more animated page titles, to see how the cost grows;
// --no-particles hides the particle layer, to tell its share;
// --probe runs a 1-ms timer beside the window and prints how late it ever
// fired: the worst stall the idle window causes (the probe's own wake-ups
// make the CPU figures of such a run meaningless).
// Run it on a display (xvfb-run -a -s "-screen 0 1920x1080x24" window_bench).
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>
#include <string>

#include "recording_runner.h"
#include "ui/pages/page_header.h"
#include "ui/pages/pages.h"
#include "ui/style/fonts.h"
#include "ui/toolkit/frame_clock.h"
#include "ui/toolkit/particle_layer.h"
#include "ui/window/frame/content_area.h"
#include "ui/window/kro_optimizer.h"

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
    double span_ms = 0;        // summed over instances: first to last tick
    long long intervals = 0;   // summed over instances: ticks after the first
    int delay_ms = 0;          // the period the animation asks for
    double lateness_ms = 0;    // summed: how long after its due time a tick ran
    double asked_ms = 0;       // summed: the delays the intervals were asked to be
    double worst_late_ms = 0;  // the latest any tick ran after its due time
};

struct PaintStats {
    long long count = 0;
    double ns = 0;
};

struct Instance {
    kro::ui::FrameClock::Ms first = -1;
    kro::ui::FrameClock::Ms last = -1;
    long long ticks = 0;
};

// Whether the X server process at `dir` serves `display` (":N"): it names the
// display among its arguments. Other programs may run X servers of their own.
bool serves_display(const std::filesystem::path& dir, const std::string& display) {
    std::ifstream cmdline(dir / "cmdline");
    std::string arg;
    while (std::getline(cmdline, arg, '\0')) {
        if (arg == display) return true;
    }
    return false;
}

// CPU seconds of this display's X server, when it runs on this machine (Xvfb
// or Xorg): the one KRO_XVFB_PID names (the scripts' own display, started with
// -displayfd, does not name its display), else the one started for DISPLAY.
double x_server_cpu_seconds() {
    const char* xvfb_pid = std::getenv("KRO_XVFB_PID");
    const std::string only = xvfb_pid != nullptr ? xvfb_pid : "";
    const char* env = std::getenv("DISPLAY");
    std::string display = env != nullptr ? env : "";
    // ":99.0" and "localhost:99" name the server ":99".
    if (const auto colon = display.find(':'); colon != std::string::npos) {
        display = display.substr(colon);
        display = display.substr(0, display.find('.'));
    }
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name != "Xvfb" && name != "Xorg") continue;
        if (only.empty() ? !serves_display(entry.path(), display) : pid != only) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        std::string field;
        double utime = 0;
        double stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14) utime = std::stod(field);
            if (i == 15) stime = std::stod(field);
        }
        return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return -1;
}

// Times every event dispatch while `recording` is on.
class TimedApp final : public QApplication {
  public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (!recording) return QApplication::notify(receiver, event);
        const QEvent::Type type = event->type();
        const bool frame =
            type == QEvent::Timer && qobject_cast<kro::ui::FrameClock*>(receiver) != nullptr;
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
        if (frame) {
            ++frames.count;
            frames.ns += static_cast<double>(ns);
        } else if (type == QEvent::Paint) {
            PaintStats& p = paints[receiver->metaObject()->className()];
            ++p.count;
            p.ns += static_cast<double>(ns);
            // Pixels each widget was asked to paint: what the paint and the
            // flush to the display scale with, free of the machine's load.
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) {
                painted_px += static_cast<long long>(r.width()) * r.height();
            }
        } else if (type == QEvent::UpdateRequest && depth_ == 0) {
            ++updates.count;
            updates.ns += static_cast<double>(ns);
        }
        return result;
    }

    void on_tick(const kro::ui::Animation& a, kro::ui::FrameClock::Ms due,
                 kro::ui::FrameClock::Ms ran) {
        if (!recording) return;
        const std::string name = a.name() != nullptr ? a.name() : "?";
        LoopStats& s = loops[name];
        Instance& i = instances[&a];
        ++s.ticks;
        s.delay_ms = a.last_delay();
        s.lateness_ms += static_cast<double>(ran - due);
        s.worst_late_ms = std::max(s.worst_late_ms, static_cast<double>(ran - due));
        if (i.first < 0) i.first = due;
        // A gap far longer than asked is a new animation at a reused address.
        if (i.last >= 0 && due - i.last <= 4 * std::max(a.last_delay(), 1)) {
            s.span_ms += static_cast<double>(due - i.last);
            s.asked_ms += a.last_delay();
            ++s.intervals;
        }
        i.last = due;
        ++i.ticks;
    }

    bool recording = false;
    QElapsedTimer clock;
    std::map<std::string, LoopStats> loops;
    std::map<const kro::ui::Animation*, Instance> instances;
    std::map<std::string, PaintStats> paints;
    PaintStats updates;
    PaintStats frames;
    qint64 longest_ns = 0;
    long long longest_cpu_ns = 0;  // of that dispatch, the UI thread's own CPU time
    long long over_4ms = 0;
    long long painted_px = 0;
    QEvent::Type longest_type = QEvent::None;

  private:
    int depth_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    const char* screenshot = nullptr;
    bool page = true;
    int extra = 0;
    bool particles = true;
    bool probe = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            screenshot = argv[++i];
        } else if (std::strcmp(argv[i], "--no-page") == 0) {
            page = false;
        } else if (std::strcmp(argv[i], "--probe") == 0) {
            probe = true;
        } else if (std::strcmp(argv[i], "--no-particles") == 0) {
            particles = false;
        } else if (std::strcmp(argv[i], "--extra") == 0 && i + 1 < argc) {
            extra = std::max(0, std::atoi(argv[++i]));
        } else {
            seconds = std::max(1.0, std::atof(argv[i]));
        }
    }

    TimedApp app(argc, argv);
    kro::ui::install_font_substitutes();
    kro::test::RecordingRunner runner;
    QPointer<kro::ui::KROOptimizer> window = new kro::ui::KROOptimizer(runner);
    kro::ui::FrameClock::watch_ticks(
        [&app](const kro::ui::Animation& a, kro::ui::FrameClock::Ms due,
               kro::ui::FrameClock::Ms ran) { app.on_tick(a, due, ran); });
    if (!page) window->clear_content();
    if (auto* view = qobject_cast<kro::ui::PageView*>(window->content()->page())) {
        for (int i = 0; i < extra; ++i) {
            view->column()->addWidget(
                new kro::ui::HeaderTitle(QStringLiteral("Extra %1").arg(i), view));
        }
    }
    window->show();

    // The probe: a 1-ms timer whose every firing after the first is measured.
    QTimer probe_timer;
    QElapsedTimer probe_clock;
    qint64 probe_last_ns = -1;
    qint64 probe_worst_ns = 0;
    long long probe_fires = 0;
    probe_timer.setTimerType(Qt::PreciseTimer);
    probe_timer.setInterval(1);
    QObject::connect(&probe_timer, &QTimer::timeout, &app, [&] {
        if (!app.recording) return;
        const qint64 at = probe_clock.nsecsElapsed();
        if (probe_last_ns >= 0)
            probe_worst_ns = std::max(probe_worst_ns, at - probe_last_ns - 1'000'000);
        probe_last_ns = at;
        ++probe_fires;
    });

    // Warm up past the 200-ms start of the particles, then measure.
    constexpr int warm_up_ms = 1500;
    double cpu0 = 0;
    double x0 = 0;
    QTimer::singleShot(warm_up_ms, &app, [&] {
        if (!particles && window->particles() != nullptr) window->particles()->hide();
        if (screenshot != nullptr) window->grab().save(QString::fromLocal8Bit(screenshot));
        cpu0 = cpu_seconds();
        x0 = x_server_cpu_seconds();
        app.clock.start();
        app.recording = true;
        if (probe) {
            probe_clock.start();
            probe_timer.start();
        }
    });
    QTimer::singleShot(warm_up_ms + static_cast<int>(seconds * 1000), &app, [&] {
        app.recording = false;
        app.quit();
    });
    app.exec();
    const double wall = static_cast<double>(app.clock.nsecsElapsed()) / 1e9;
    const double cpu = cpu_seconds() - cpu0;
    const double x1 = x_server_cpu_seconds();

    std::printf("main window, idle, %.1f s measured (after %.1f s warm-up), %d extra titles\n",
                wall, warm_up_ms / 1000.0, extra);
    std::printf("  CPU: program %.2f %% of one core, X server %s    peak RSS: %.1f MiB\n",
                100.0 * cpu / wall,
                x0 >= 0 && x1 >= 0
                    ? (std::to_string(100.0 * (x1 - x0) / wall).substr(0, 5) + " %").c_str()
                    : "n/a",
                static_cast<double>(peak_rss_kib()) / 1024.0);
    std::printf(
        "  window repaints: %.1f a second    clock frames: %.1f a second, mean %.3f ms\n",
        static_cast<double>(app.updates.count) / wall, static_cast<double>(app.frames.count) / wall,
        app.frames.count > 0 ? app.frames.ns / static_cast<double>(app.frames.count) / 1e6 : 0.0);
    // What one frame costs the program in all (wake-up, ticks, paint, flush),
    // and how many pixels its widgets painted (a pixel under two widgets counts
    // twice).
    const double frames = static_cast<double>(std::max(app.frames.count, 1LL));
    std::printf("  CPU per frame: %.3f ms    painted per frame: %.0f px in %.1f paint events\n",
                1000.0 * cpu / frames, static_cast<double>(app.painted_px) / frames,
                static_cast<double>(std::accumulate(
                    app.paints.begin(), app.paints.end(), 0LL,
                    [](long long n, const auto& p) { return n + p.second.count; })) /
                    frames);
    // A dispatch that takes long in wall time but little CPU was waiting (for
    // the display server, or for a core on a busy machine), not working.
    std::printf(
        "  longest event dispatch (stall): %.2f ms wall, %.2f ms CPU (event type %d); "
        "%lld dispatches over 4 ms\n",
        static_cast<double>(app.longest_ns) / 1e6, static_cast<double>(app.longest_cpu_ns) / 1e6,
        static_cast<int>(app.longest_type), app.over_4ms);
    if (probe) {
        std::printf(
            "  1-ms probe timer: %lld firings, worst lateness %.2f ms (goal: no stall over 16 "
            "ms)\n",
            probe_fires, static_cast<double>(probe_worst_ns) / 1e6);
    }
    std::printf("  %-18s %8s %10s %10s %9s %12s %12s\n", "animation", "ticks", "rate/s",
                "nominal/s", "deviation", "mean late", "worst late");
    for (const auto& [name, s] : app.loops) {
        // Animations whose delay varies (the meters) are held to what they asked.
        const double nominal =
            s.asked_ms > 0 ? 1000.0 * static_cast<double>(s.intervals) / s.asked_ms : 0;
        const double rate =
            s.span_ms > 0 ? 1000.0 * static_cast<double>(s.intervals) / s.span_ms : 0;
        std::printf("  %-18s %8lld %10.2f %10.2f %8.2f%% %9.2f ms %9.0f ms\n", name.c_str(),
                    s.ticks, rate, nominal, 100.0 * (rate - nominal) / nominal,
                    s.lateness_ms / static_cast<double>(s.ticks), s.worst_late_ms);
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
