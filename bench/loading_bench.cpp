// Measures the start-up: from process start to the main window first shown
// (the fixed schedule is 111 · 22 + 300 + 300 = 3042 ms), over several runs
// of a fresh process each, and what the loading screen costs while it
// animates: the process's share of one core, repaints a second and the
// longest event dispatch (a stall of the UI thread).
//
// Each run also starts a bare Qt window of the loading screen's size in a
// fresh process (--bare), for the time to a first window beside the
// program's own; and the gap between the loading window's end and the main
// window's first paint, when nothing of the program is on screen.
//
// Usage: loading_bench [runs=5]
// Run it on a display (xvfb-run -a -s "-screen 0 1920x1080x24" loading_bench).
// Each run starts this program again with --child; the child runs the real
// start-up (over a runner that starts nothing) and reports its moments as
// "name value" pairs on stdout, on the monotonic clock both processes share.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/loading_canvas.h"
#include "app/loading_maths.h"
#include "app/start_up.h"
#include "recording_runner.h"
#include "ui/style/fonts.h"
#include "ui/toolkit/frame_clock.h"
#include "ui/window/kro_optimizer.h"

extern char** environ;

namespace {

constexpr int BAR_FRAMES = 112;
constexpr double BAR_FULL_MS = (BAR_FRAMES - 1) * kro::app::BAR_INTERVAL_MS;
constexpr double FADE_OUT_MS = BAR_FULL_MS + kro::app::FADE_OUT_DELAY_MS;
constexpr double SCHEDULE_MS = FADE_OUT_MS + 15.0 * kro::app::FADE_OUT_INTERVAL_MS;
// The loading screen is measured while it animates at full opacity, after
// the fade-in and before the bar is full.
constexpr int ANIMATE_FROM_MS = 400;
constexpr int ANIMATE_TO_MS = 2400;

long long monotonic_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

long long thread_cpu_ns() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

long long process_cpu_ns() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1'000'000'000LL +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1'000LL;
}

// Shown only: the main window is drawn once into a pixmap while it is still
// hidden, before the hand-over.
bool in_main_window(QObject* o) {
    auto* w = qobject_cast<QWidget*>(o);
    return w != nullptr && qobject_cast<kro::ui::KROOptimizer*>(w->window()) != nullptr &&
           w->window()->isVisible();
}

bool in_loading_window(QObject* o) {
    auto* w = qobject_cast<QWidget*>(o);
    return w != nullptr && qobject_cast<kro::app::LoadingScreen*>(w->window()) != nullptr;
}

struct Stall {
    long long wall_ns = 0;
    long long cpu_ns = 0;  // the UI thread's own CPU time in it; the rest was waiting
    void take(long long wall, long long cpu) {
        if (wall <= wall_ns) return;
        wall_ns = wall;
        cpu_ns = cpu;
    }
};

// Watches every event dispatch of the child.
class StartApp final : public QApplication {
  public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show && main_built_ns == 0 &&
            qobject_cast<kro::ui::KROOptimizer*>(receiver) != nullptr) {
            main_built_ns = monotonic_ns();
        }
        if (type == QEvent::Paint && main_first_shown_ns == 0 && in_main_window(receiver)) {
            main_painted_ = true;
        }
        if (type == QEvent::Paint && loading_first_paint_ns == 0 && in_loading_window(receiver)) {
            loading_painted_ = true;
        }
        if (animating && type == QEvent::Paint &&
            qobject_cast<kro::app::LoadingCanvas*>(receiver) != nullptr) {
            ++canvas_paints;
        }
        if (depth_ > 0) return QApplication::notify(receiver, event);

        ++depth_;
        const long long wall0 = monotonic_ns();
        const long long cpu0 = thread_cpu_ns();
        const bool result = QApplication::notify(receiver, event);
        const long long now = monotonic_ns();
        const long long wall = now - wall0;
        const long long cpu = thread_cpu_ns() - cpu0;
        --depth_;

        if (main_painted_ && main_first_shown_ns == 0) main_first_shown_ns = now;
        if (loading_painted_ && loading_first_paint_ns == 0) loading_first_paint_ns = now;
        if (screen != nullptr) {
            if (bar_full_ns == 0 && screen->bar_loop().tick_count() >= BAR_FRAMES)
                bar_full_ns = now;
            if (fade_out_ns == 0 && !screen->running()) fade_out_ns = now;
        }
        if (animating) {
            animating_stall.take(wall, cpu);
            if (type == QEvent::UpdateRequest) ++repaints;
        } else if (main_built_ns == 0) {
            loading_stall.take(wall, cpu);
        }
        return result;
    }

    QPointer<kro::app::LoadingScreen> screen;  // null once gone
    bool animating = false;
    long long repaints = 0;  // window updates (paint and flush)
    long long canvas_paints = 0;
    Stall animating_stall;
    Stall loading_stall;  // outside the measured span, up to the hand-over
    long long bar_full_ns = 0;
    long long fade_out_ns = 0;
    long long main_built_ns = 0;
    long long main_first_shown_ns = 0;
    long long loading_first_paint_ns = 0;

  private:
    bool main_painted_ = false;
    bool loading_painted_ = false;
    int depth_ = 0;
};

int run_child(int argc, char** argv) {
    const long long entry_ns = monotonic_ns();
    StartApp app(argc, argv);
    const long long app_ns = monotonic_ns();
    kro::ui::install_font_substitutes();
    const long long fonts_ns = monotonic_ns();
    kro::test::RecordingRunner runner;

    kro::app::StartUp start(runner, kro::ui::system_facts_source(false));
    const long long loading_built_ns = monotonic_ns();
    app.screen = start.loading();
    // Time 0 of the schedule: when the loading screen's clock started.
    const long long clock_start_ns =
        loading_built_ns - kro::ui::FrameClock::of(start.loading()).now() * 1'000'000;
    long long loading_gone_ns = 0;
    // Sent as the window starts to go: from then on the notifier must not
    // look at it, though its children are still being taken down.
    QObject::connect(start.loading(), &QObject::destroyed, [&loading_gone_ns, &app] {
        loading_gone_ns = monotonic_ns();
        app.screen = nullptr;
    });

    long long anim_from_ns = 0;
    long long anim_ns = 0;
    long long cpu_from_ns = 0;
    long long anim_cpu_ns = 0;
    QTimer::singleShot(ANIMATE_FROM_MS, &app, [&] {
        cpu_from_ns = process_cpu_ns();
        anim_from_ns = monotonic_ns();
        app.animating = true;
    });
    QTimer::singleShot(ANIMATE_TO_MS, &app, [&] {
        app.animating = false;
        anim_ns = monotonic_ns() - anim_from_ns;
        anim_cpu_ns = process_cpu_ns() - cpu_from_ns;
    });
    // Ends the child a little after the main window has been painted.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (app.main_first_shown_ns != 0 &&
            monotonic_ns() - app.main_first_shown_ns > 200'000'000) {
            QApplication::exit(0);
        }
    });
    poll.start(20);
    QTimer::singleShot(15'000, &app, [] { QApplication::exit(1); });
    const int status = QApplication::exec();

    const std::map<std::string, long long> out{
        {"entry", entry_ns},
        {"app", app_ns},
        {"fonts", fonts_ns},
        {"clock_start", clock_start_ns},
        {"loading_built", loading_built_ns},
        {"bar_full", app.bar_full_ns},
        {"fade_out", app.fade_out_ns},
        {"loading_gone", loading_gone_ns},
        {"main_built", app.main_built_ns},
        {"main_shown", app.main_first_shown_ns},
        {"loading_painted", app.loading_first_paint_ns},
        {"anim_ns", anim_ns},
        {"anim_cpu_ns", anim_cpu_ns},
        {"repaints", app.repaints},
        {"canvas_paints", app.canvas_paints},
        {"stall_ns", app.animating_stall.wall_ns},
        {"stall_cpu_ns", app.animating_stall.cpu_ns},
        {"loading_stall_ns", app.loading_stall.wall_ns},
        {"loading_stall_cpu_ns", app.loading_stall.cpu_ns},
    };
    for (const auto& [name, value] : out) std::printf("%s %lld\n", name.c_str(), value);
    return status;
}

// A bare Qt window of the loading screen's size: the least any Qt program
// takes to its first window on this machine, in the same run.
int run_bare(int argc, char** argv) {
    const long long entry_ns = monotonic_ns();
    QApplication app(argc, argv);
    const long long app_ns = monotonic_ns();
    struct Bare final : QWidget {
        long long painted_ns = 0;
        void paintEvent(QPaintEvent* e) override {
            QWidget::paintEvent(e);
            if (painted_ns == 0) {
                painted_ns = monotonic_ns();
                QTimer::singleShot(0, [] { QApplication::exit(0); });
            }
        }
    } bare;
    bare.resize(kro::app::LOADING_W, kro::app::LOADING_H);
    bare.show();
    QTimer::singleShot(15'000, &app, [] { QApplication::exit(1); });
    const int status = QApplication::exec();
    std::printf("entry %lld\napp %lld\nloading_painted %lld\n", entry_ns, app_ns, bare.painted_ns);
    return status;
}

using Report = std::map<std::string, long long>;

// Runs one child; an empty report when it did not reach the main window.
Report spawn_child(const char* self, long long& spawn_ns, const char* mode = "--child") {
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string flag = mode;
    char* args[] = {const_cast<char*>(self), flag.data(), nullptr};
    pid_t pid = 0;
    spawn_ns = monotonic_ns();
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return {};
    }
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
        text.append(buf, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    Report r;
    std::istringstream in(text);
    std::string name;
    long long value = 0;
    while (in >> name >> value) r[name] = value;
    if (flag == "--bare") return r["loading_painted"] == 0 ? Report{} : r;
    if (r["main_shown"] == 0 || r["loading_gone"] == 0) return {};
    return r;
}

double ms(long long ns) {
    return static_cast<double>(ns) / 1e6;
}

struct Series {
    std::vector<double> v;
    void add(double x) { v.push_back(x); }
    [[nodiscard]] double mean() const {
        double s = 0;
        for (const double x : v) s += x;
        return v.empty() ? 0 : s / static_cast<double>(v.size());
    }
    [[nodiscard]] double min() const {
        return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
    }
    [[nodiscard]] double max() const {
        return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
    }
};

int run_parent(const char* self, int runs) {
    std::printf("start-up, %d runs of a fresh process (fixed schedule %.0f ms)\n", runs,
                SCHEDULE_MS);
    std::printf("  %-4s %9s %9s %10s %9s %10s %9s %7s %10s %8s | %6s %10s %11s\n", "run",
                "to shown", "overshoot", "to loading", "schedule", "main build", "to paint", "gap",
                "to 1st win", "bare win", "CPU %", "repaints/s", "longest ms");
    std::map<std::string, Series> s;
    double worst_stall_cpu = 0;
    for (int i = 1; i <= runs; ++i) {
        long long spawn = 0;
        long long bare_spawn = 0;
        const Report bare = spawn_child(self, bare_spawn, "--bare");
        Report r = spawn_child(self, spawn);
        if (r.empty()) {
            std::printf("  %-4d the child did not reach the main window\n", i);
            continue;
        }
        const auto since = [&r](const char* a, const char* b) { return ms(r[b] - r[a]); };
        r["spawn"] = spawn;
        const double to_shown = since("spawn", "main_shown");
        const double anim_s = ms(r["anim_ns"]) / 1000.0;
        const std::map<std::string, double> run{
            {"to_shown", to_shown},
            {"overshoot", to_shown - SCHEDULE_MS},
            {"to_main", since("spawn", "entry")},
            {"qapp", since("entry", "app")},
            {"fonts", since("app", "fonts")},
            {"loading_build", since("fonts", "loading_built")},
            {"to_loading", since("spawn", "loading_built")},
            {"bar_full", since("clock_start", "bar_full")},
            {"fade_out", since("clock_start", "fade_out")},
            {"schedule", since("clock_start", "loading_gone")},
            {"main_build", since("loading_gone", "main_built")},
            {"to_paint", since("main_built", "main_shown")},
            {"gap", since("loading_gone", "main_shown")},
            {"to_first_window", since("spawn", "loading_painted")},
            {"bare_window", bare.empty() ? -1.0 : ms(bare.at("loading_painted") - bare_spawn)},
            {"cpu", 100.0 * ms(r["anim_cpu_ns"]) / 1000.0 / anim_s},
            {"repaints", static_cast<double>(r["repaints"]) / anim_s},
            {"canvas", static_cast<double>(r["canvas_paints"]) / anim_s},
            {"stall", ms(r["stall_ns"])},
            {"first_stall", ms(r["loading_stall_ns"])},
            {"first_stall_cpu", ms(r["loading_stall_cpu_ns"])},
        };
        for (const auto& [name, value] : run) s[name].add(value);
        worst_stall_cpu = std::max(worst_stall_cpu, ms(r["stall_cpu_ns"]));
        std::printf(
            "  %-4d %9.1f %+9.1f %10.1f %9.1f %10.1f %9.1f %7.1f %10.1f %8.1f | %6.2f %10.1f %5.2f "
            "(%.2f CPU)\n",
            i, to_shown, run.at("overshoot"), run.at("to_loading"), run.at("schedule"),
            run.at("main_build"), run.at("to_paint"), run.at("gap"), run.at("to_first_window"),
            run.at("bare_window"), run.at("cpu"), run.at("repaints"), run.at("stall"),
            ms(r["stall_cpu_ns"]));
    }
    if (s["to_shown"].v.empty()) return 1;
    std::printf("  process start to main window shown: mean %.1f ms, min %.1f, max %.1f\n",
                s["to_shown"].mean(), s["to_shown"].min(), s["to_shown"].max());
    std::printf("  overshoot over the schedule: mean %+.1f ms, min %+.1f, max %+.1f (goal <= 50)\n",
                s["overshoot"].mean(), s["overshoot"].min(), s["overshoot"].max());
    std::printf(
        "  gap, loading window gone to the main window's first paint: mean %.1f ms, min %.1f, "
        "max %.1f (goal <= 50)\n",
        s["gap"].mean(), s["gap"].min(), s["gap"].max());
    std::printf(
        "  process start to the loading window's first paint: mean %.1f ms, min %.1f, max %.1f; a "
        "bare Qt window of its size in the same runs: mean %.1f ms, min %.1f, max %.1f (goal: at "
        "most the bare window + 40)\n",
        s["to_first_window"].mean(), s["to_first_window"].min(), s["to_first_window"].max(),
        s["bare_window"].mean(), s["bare_window"].min(), s["bare_window"].max());
    std::printf(
        "    before the loading screen, mean: process start to main() %.1f ms, QApplication %.1f, "
        "font stand-ins %.1f, loading screen built and shown %.1f (fonts, background; before "
        "its clock starts)\n",
        s["to_main"].mean(), s["qapp"].mean(), s["fonts"].mean(), s["loading_build"].mean());
    std::printf(
        "    loading screen from its clock's start, mean: bar full %.1f ms (nominal %.0f), "
        "fade-out begins %.1f (%.0f), window gone %.1f (%.0f); its longest stall outside the "
        "measured span %.1f ms (%.2f ms CPU)\n",
        s["bar_full"].mean(), BAR_FULL_MS, s["fade_out"].mean(), FADE_OUT_MS, s["schedule"].mean(),
        SCHEDULE_MS, s["first_stall"].mean(), s["first_stall_cpu"].mean());
    std::printf(
        "    main window shown after the loading window is gone (built a second before, hidden): "
        "mean %.1f ms, max %.1f; then to its first paint mean %.1f ms\n",
        s["main_build"].mean(), s["main_build"].max(), s["to_paint"].mean());
    std::printf(
        "  loading screen animating (%d-%d ms after start): CPU %.2f %% of one core (max %.2f), "
        "%.1f repaints/s (max %.1f; one frame at most every %lld ms, the ring's period), canvas "
        "paints %.1f/s, "
        "longest stall %.2f ms wall (worst %.2f, its CPU at most %.2f ms)\n",
        ANIMATE_FROM_MS, ANIMATE_TO_MS, s["cpu"].mean(), s["cpu"].max(), s["repaints"].mean(),
        s["repaints"].max(), static_cast<long long>(kro::app::RING_INTERVAL_MS), s["canvas"].mean(),
        s["stall"].mean(), s["stall"].max(), worst_stall_cpu);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return run_child(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) return run_bare(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // The child is this very program.
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    self[n] = '\0';
    return run_parent(self, runs);
}
