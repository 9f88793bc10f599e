#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace kro::ui {

class Animation;

// The one timer of a top-level window. Every animation of the window (an
// Animation member of the widget it draws) and every one-shot delay of the
// window runs on it.
//
// - Each animation keeps its own period: its next due time follows from its
//   previous due time, not from when its tick happened to run, so its rate
//   holds on average whatever the frame timing.
// - One wake of the timer is one frame: everything due by then is advanced
//   together, so Qt paints the window once for all of it. Frames are at least
//   FRAME_MS apart; an animation faster than that takes two steps in a frame.
// - Nothing due, no timer armed.
//
// Tests switch a clock to manual time and move it with advance(); nothing
// then runs unless they do.
class FrameClock final : public QObject {
    Q_OBJECT

  public:
    using Ms = std::int64_t;

    // Shortest distance between two frames: about 60 a second at most.
    static constexpr Ms FRAME_MS = 16;
    // What falls due this close after a frame is advanced in that frame.
    static constexpr Ms GATHER_MS = 3;
    // An animation that has fallen further behind than this many steps (the
    // event loop was blocked) skips the lost steps instead of racing.
    static constexpr int MAX_CATCH_UP = 3;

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
    // Manual time: the clock stops reading the wall clock and arms no timer.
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

    // Runs `fn` once, `ms` from now, unless `context` is gone by then.
    void after(Ms ms, QObject* context, std::function<void()> fn);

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

    // Benchmarks watch every tick of every clock: the animation, the time it
    // was due and the time it ran, in the clock's milliseconds.
    using TickWatcher = std::function<void(const Animation&, Ms due, Ms ran)>;
    static void watch_ticks(TickWatcher watcher) { tick_watcher_ = std::move(watcher); }

  protected:
    void timerEvent(QTimerEvent* event) override;

  private:
    friend class Animation;

    struct OneShot {
        Ms due;
        QPointer<QObject> context;
        std::function<void()> fn;
    };

    void add(Animation* a);
    void remove(Animation* a);
    // Arms the timer for the next frame (deferred while a frame runs).
    void schedule();
    [[nodiscard]] Ms next_frame_at() const;  // -1: nothing due
    void run_frame(Ms t);
    void run_due(Animation* a, Ms t);

    QElapsedTimer wall_;
    bool manual_ = false;
    Ms manual_now_ = 0;
    Ms last_frame_ = -FRAME_MS;
    Ms frame_time_ = 0;
    bool in_frame_ = false;
    long long frames_ = 0;
    std::vector<Animation*> animations_;
    std::vector<OneShot> one_shots_;
    QBasicTimer timer_;
    static inline bool manual_by_default_ = false;
    static inline TickWatcher tick_watcher_;
};

}  // namespace kro::ui
