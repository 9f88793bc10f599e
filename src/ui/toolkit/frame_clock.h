#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <vector>

class QWidget;
class QWindow;

namespace kro::ui {

class Animation;

// How much a window moves: less when the user has asked the system for less
// motion (on Windows, "Show animations in Windows" off).
enum class Motion { full, less };

// The one timer of a top-level window. Every animation of the window (an
// Animation member of the widget it draws) and every one-shot delay of the
// window runs on it.
//
// - Each animation keeps its own period: its next due time follows from its
//   previous due time, not from when its tick happened to run, so its rate
//   holds on average whatever the frame timing.
// - One wake of the timer is one frame: everything due by then is advanced
//   together, so Qt paints the window once for all of it. Frames follow the
//   shortest period among the armed animations and no faster: eight loops of
//   28 to 35 ms share about 36 frames a second instead of waking for each.
//   A tick therefore runs at most one frame after its due time.
// - Frames keep to their own plan, not to when the timer happened to fire, so
//   a late wake does not stretch the next frame distance.
// - While anything animates, the clock waits on one repeating timer at the
//   frame distance, armed when that distance changes and not per frame: Qt
//   for Windows makes a multimedia timer (a thread under Wine, a 1-ms system
//   tick on Windows) for every start of a precise or short timer. A spring
//   holds one for its whole run; the idle loops' frames (28 ms and more) wait
//   on a coarse window timer there. A frame runs on the first wake at or
//   after its plan, so still at most one frame late.
// - Longer waits (nothing due within a frame) and one-shots alone are single
//   waits, coarse on Windows when longer than a short timer.
// - Nothing due, no timer armed.
// - While the clock is paused (its window cannot be seen, the session is
//   locked, ...) no animation ticks and no frame is drawn; one-shot delays and
//   steps of a fixed schedule still run. On resuming, each animation carries
//   on from its phase; refreshes (a clock, a meter) run at once.
// - With less motion, only refreshes and steps of a fixed schedule tick.
//   Every other animation shows its resting frame instead, or, when it is a
//   transition to a state, jumps to its end (see Animation); no frame is ever
//   planned for it.
//
// Tests switch a clock to manual time and move it with advance(); nothing
// then runs unless they do.
class FrameClock final : public QObject {
    Q_OBJECT

  public:
    using Ms = std::int64_t;
    // Milliseconds on any steady time line.
    using TimeSource = std::function<Ms()>;

    // Frames are never closer than this, however fast an animation asks.
    static constexpr Ms MIN_FRAME_MS = 10;
    // What falls due this close after a frame is advanced in that frame.
    static constexpr Ms GATHER_MS = 3;
    // An animation that has fallen further behind than this many steps (the
    // event loop was blocked) skips the lost steps instead of racing.
    static constexpr int MAX_CATCH_UP = 3;

    // Why a clock holds its animations. Each is set and cleared on its own;
    // the clock runs only when none holds.
    enum class Pause : unsigned {
        hidden = 1U << 0,          // minimised, hidden, unmapped or not exposed
        session_locked = 1U << 1,  // the user's session is locked
    };

    explicit FrameClock(QWidget* window);
    ~FrameClock() override;
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    // The clock of `widget`'s top-level window, made on first use.
    [[nodiscard]] static FrameClock& of(QWidget* widget);

    // Clocks made from now on start in manual time (the GUI tests' main sets
    // this, so no test depends on the wall clock).
    static void set_manual_by_default(bool manual);

    // Milliseconds since the clock was made (or manual time).
    [[nodiscard]] Ms now() const;
    // Where the clock reads time when not manual; by default a steady timer
    // started with the clock. Armed animations keep their distance to now.
    void set_time_source(TimeSource source);
    // Manual time: the clock stops reading its time source and arms no timer.
    void set_manual(bool manual);
    [[nodiscard]] bool is_manual() const { return manual_; }
    // Manual time only: moves time forward by `ms`, running every frame that
    // falls due on the way exactly as the timer would have.
    void advance(Ms ms);
    // Manual time only: moves time forward by `ms` without running anything,
    // as when the event loop is blocked.
    void skip(Ms ms) {
        if (manual_) manual_now_ += ms;
    }

    // Runs `fn` once, `ms` from now, unless `context` is gone by then. Runs
    // while the clock is paused too.
    void after(Ms ms, QObject* context, std::function<void()> fn);

    // Holds or releases the animations for one reason.
    void set_paused(Pause why, bool paused);
    [[nodiscard]] bool is_paused() const { return pauses_ != 0; }
    [[nodiscard]] bool is_paused(Pause why) const {
        return (pauses_ & static_cast<unsigned>(why)) != 0;
    }
    // Any native event of the process that says the session was locked or
    // unlocked holds or releases every clock (the Windows suite injects one).
    static void session_lock_changed(bool locked);

    // Less motion holds every animation that is neither a refresh nor a step
    // of a fixed schedule. Set it before the window's widgets start their
    // animations: those started earlier keep the frame they had.
    void set_motion(Motion motion);
    [[nodiscard]] Motion motion() const { return motion_; }
    // Whether `a` may not move on this clock.
    [[nodiscard]] bool holds(const Animation& a) const;

    // Ends, for good, every animation that draws on `subtree` or inside it:
    // a page that has been left never ticks again, even if a late event
    // (a Leave sent while it is hidden) tries to start one of its loops.
    void retire(const QWidget* subtree);

    // Animations that will tick again, and pending one-shots.
    [[nodiscard]] int armed_count() const;
    [[nodiscard]] int armed_count(const char* name) const;
    [[nodiscard]] bool timer_armed() const { return timer_.isActive(); }
    // Frames run so far; each is at most one repaint of the window.
    [[nodiscard]] long long frame_count() const { return frames_; }
    // The distance frames keep now: the shortest period of the animations that
    // can tick, never under MIN_FRAME_MS.
    [[nodiscard]] Ms frame_interval() const;

    // Benchmarks watch every tick of every clock: the animation, the time it
    // was due and the time it ran, in the clock's milliseconds.
    using TickWatcher = std::function<void(const Animation&, Ms due, Ms ran)>;
    static void watch_ticks(TickWatcher watcher) { tick_watcher_ = std::move(watcher); }
    // Tests and benchmarks watch every system timer a clock arms: its
    // interval, its kind and whether it repeats.
    using TimerWatcher = std::function<void(Ms interval, Qt::TimerType type, bool repeating)>;
    static void watch_timers(TimerWatcher watcher) { timer_watcher_ = std::move(watcher); }
    // Qt for Windows makes every wait up to this long a multimedia timer,
    // whatever kind it is asked for.
    static constexpr Ms SHORT_TIMER_MS = 20;

  protected:
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class Animation;

    struct OneShot {
        Ms due;
        QPointer<QObject> context;
        std::function<void()> fn;
    };

    void add(Animation* a);
    void remove(Animation* a);
    // The time animations are placed on: frozen while paused, so that each
    // resumes from the phase it had.
    [[nodiscard]] Ms phase_now() const { return pauses_ != 0 ? paused_at_ : now(); }
    // Where `a` stands now: steps of a fixed schedule run on through a pause.
    [[nodiscard]] Ms now_for(const Animation& a) const;
    [[nodiscard]] bool can_tick(const Animation* a) const;
    // Moves every pending due time by `shift` (a new time line).
    void shift_all(Ms shift);
    // Arms the timer for the next frame (deferred while a frame runs).
    void schedule();
    [[nodiscard]] Ms next_frame_at() const;  // -1: nothing due
    // The distance of the frame timer: the shortest period among the
    // animations that can tick and have ticked since they were started (a
    // first delay is no period); -1 when there is none.
    [[nodiscard]] Ms ticking_interval() const;
    // The earliest due time of anything, the plan of frames aside; -1: none.
    [[nodiscard]] Ms earliest_due() const;
    void arm(Ms interval, Qt::TimerType type, bool repeating);
    void run_frame(Ms t, Ms planned);
    void run_due(Animation* a, Ms t);
    // Watches the window's visibility and, where the system has one, the
    // session's lock notice.
    void watch_window();
    void update_visibility();

    QWidget* window_;
    QPointer<QWindow> handle_;       // the window's native side, watched once it exists
    bool exposed_ = true;            // as the last expose event said
    std::uintptr_t watched_id_ = 0;  // the native window told of the session's lock
    QElapsedTimer wall_;
    TimeSource source_;
    bool manual_ = false;
    Ms manual_now_ = 0;
    Ms last_planned_ = 0;
    Ms frame_time_ = 0;
    bool in_frame_ = false;
    bool has_framed_ = false;
    long long frames_ = 0;
    unsigned pauses_ = 0;
    Motion motion_ = Motion::full;
    Ms paused_at_ = 0;
    Ms planned_next_ = 0;
    std::vector<Animation*> animations_;
    std::vector<OneShot> one_shots_;
    QBasicTimer timer_;
    bool repeating_ = false;  // the timer is the frame timer, not a single wait
    Ms timer_interval_ = 0;
    Qt::TimerType timer_type_ = Qt::PreciseTimer;
    static inline bool manual_by_default_ = false;
    static inline TickWatcher tick_watcher_;
    static inline TimerWatcher timer_watcher_;
};

}  // namespace kro::ui
