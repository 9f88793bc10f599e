#include "ui/toolkit/frame_clock.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstring>

#include "platform/session_lock.h"
#include "ui/toolkit/animation.h"

namespace kro::ui {
namespace {

// Every live clock, for the session's lock notice, which concerns them all.
std::vector<FrameClock*>& live_clocks() {
    static std::vector<FrameClock*> clocks;
    return clocks;
}

bool session_locked = false;

// The kind of system timer the clock waits `delay_ms` with. On Windows a
// precise timer, and any timer up to SHORT_TIMER_MS, is a multimedia timer
// (made anew on each start: a thread under Wine, the system tick held at 1 ms
// on Windows). A longer wait takes a plain window timer there: it may wake up
// to a system tick late, which stays under a frame and which the plan of
// frames absorbs.
Qt::TimerType timer_type_for(FrameClock::Ms delay_ms) {
#ifdef Q_OS_WIN
    return delay_ms > FrameClock::SHORT_TIMER_MS ? Qt::CoarseTimer : Qt::PreciseTimer;
#else
    // Elsewhere a precise timer costs no more and keeps frames on their plan.
    static_cast<void>(delay_ms);
    return Qt::PreciseTimer;
#endif
}

// Reads the lock notices out of the native event stream (Windows' session
// change messages; nothing elsewhere) and never swallows an event. A child of
// the application, it goes with it.
class SessionLockFilter final : public QObject, public QAbstractNativeEventFilter {
  public:
    using QObject::QObject;
    bool nativeEventFilter(const QByteArray& /*type*/, void* message,
                           qintptr* /*result*/) override {
        if (const std::optional<bool> locked = platform::session_lock_notice(message)) {
            FrameClock::session_lock_changed(*locked);
        }
        return false;
    }
};

void install_session_lock_filter() {
    static QPointer<SessionLockFilter> filter;
    QCoreApplication* app = QCoreApplication::instance();
    if (filter || app == nullptr) return;
    filter = new SessionLockFilter(app);
    app->installNativeEventFilter(filter);
}

}  // namespace

FrameClock::FrameClock(QWidget* window)
    : QObject(window), window_(window), manual_(manual_by_default_) {
    setObjectName(QStringLiteral("frame_clock"));
    wall_.start();
    if (session_locked) pauses_ |= static_cast<unsigned>(Pause::session_locked);
    live_clocks().push_back(this);
    install_session_lock_filter();
    window_->installEventFilter(this);
    watch_window();
}

FrameClock::~FrameClock() {
    std::erase(live_clocks(), this);
    if (watched_id_ != 0) platform::unwatch_session_lock(watched_id_);
    for (Animation* a : animations_) {
        if (a == nullptr) continue;
        a->clock_ = nullptr;
        QWidget* owner = a->owner_.data();
        if (owner != nullptr && owner->window() != window_) {
            // Its widget moved to a window that lives on: the animation goes
            // on there, keeping its distance to its next step.
            FrameClock& home = of(owner);
            const Ms ahead = a->due_ - now_for(*a);
            a->clock_ = &home;
            home.add(a);
            a->due_ = home.now_for(*a) + ahead;
            home.schedule();
            continue;
        }
        a->clock_gone_ = true;
        a->armed_ = false;
    }
}

FrameClock& FrameClock::of(QWidget* widget) {
    QWidget* window = widget->window();
    if (auto* clock = window->findChild<FrameClock*>(QString(), Qt::FindDirectChildrenOnly)) {
        return *clock;
    }
    return *new FrameClock(window);
}

void FrameClock::set_manual_by_default(bool manual) {
    manual_by_default_ = manual;
}

FrameClock::Ms FrameClock::now() const {
    if (in_frame_) return frame_time_;
    if (manual_) return manual_now_;
    return source_ ? source_() : wall_.elapsed();
}

void FrameClock::shift_all(Ms shift) {
    for (Animation* a : animations_) {
        if (a != nullptr) a->due_ += shift;
    }
    for (OneShot& s : one_shots_) s.due += shift;
    last_planned_ += shift;
    paused_at_ += shift;
}

void FrameClock::set_time_source(TimeSource source) {
    const Ms before = now();
    source_ = std::move(source);
    if (manual_) return;
    shift_all(now() - before);
    schedule();
}

void FrameClock::set_manual(bool manual) {
    if (manual == manual_) return;
    const Ms t = now();
    manual_ = manual;
    if (manual_) {
        manual_now_ = t;
        timer_.stop();
    } else {
        // Due times stay where they were on the shared time line.
        shift_all(now() - t);
        schedule();
    }
}

void FrameClock::advance(Ms ms) {
    if (!manual_) return;
    const Ms target = manual_now_ + std::max<Ms>(ms, 0);
    for (;;) {
        const Ms next = next_frame_at();
        if (next < 0 || next > target) break;
        manual_now_ = std::max(manual_now_, next);
        const QPointer<FrameClock> alive(this);
        run_frame(manual_now_, next);
        if (!alive) return;  // a frame closed the clock's window
    }
    manual_now_ = target;
}

void FrameClock::after(Ms ms, QObject* context, std::function<void()> fn) {
    one_shots_.push_back({now() + std::max<Ms>(ms, 0), context, std::move(fn)});
    schedule();
}

void FrameClock::set_paused(Pause why, bool paused) {
    const unsigned before = pauses_;
    if (paused) {
        pauses_ |= static_cast<unsigned>(why);
    } else {
        pauses_ &= ~static_cast<unsigned>(why);
    }
    if ((before == 0) == (pauses_ == 0)) return;
    if (pauses_ != 0) {
        paused_at_ = now();
    } else {
        const Ms t = now();
        const Ms held = t - paused_at_;
        for (Animation* a : animations_) {
            if (a == nullptr || a->keeps_schedule_) continue;
            // A refresh shows the present, so it runs at once; motion carries
            // on from where it stood.
            a->due_ = a->refresh_ ? t : a->due_ + held;
        }
        // The first frame after a pause need not wait for the plan.
        has_framed_ = false;
    }
    schedule();
}

void FrameClock::session_lock_changed(bool locked) {
    session_locked = locked;
    for (FrameClock* c : std::vector<FrameClock*>(live_clocks())) {
        c->set_paused(Pause::session_locked, locked);
    }
}

void FrameClock::watch_window() {
    if (handle_ || window_->windowHandle() == nullptr) return;
    handle_ = window_->windowHandle();
    handle_->installEventFilter(this);
    watched_id_ = static_cast<std::uintptr_t>(window_->winId());
    if (!platform::watch_session_lock(watched_id_)) watched_id_ = 0;
}

bool FrameClock::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            if (watched == window_) {
                watch_window();
                update_visibility();
            }
            break;
        case QEvent::Expose:
            if (watched == handle_) {
                exposed_ = handle_->isExposed();
                update_visibility();
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void FrameClock::update_visibility() {
    const bool seen = window_->isVisible() && !window_->isMinimized() && exposed_;
    set_paused(Pause::hidden, !seen);
}

void FrameClock::retire(const QWidget* subtree) {
    for (Animation* a : animations_) {
        if (a == nullptr || a->owner_ == nullptr) continue;
        if (a->owner_ == subtree || subtree->isAncestorOf(a->owner_)) {
            a->retired_ = true;
            a->armed_ = false;
        }
    }
}

int FrameClock::armed_count() const {
    const auto n = std::count_if(animations_.begin(), animations_.end(),
                                 [](const Animation* a) { return a != nullptr && a->armed_; });
    return static_cast<int>(n + static_cast<std::ptrdiff_t>(one_shots_.size()));
}

int FrameClock::armed_count(const char* name) const {
    return static_cast<int>(
        std::count_if(animations_.begin(), animations_.end(), [name](const Animation* a) {
            return a != nullptr && a->armed_ && a->name_ != nullptr &&
                   std::strcmp(a->name_, name) == 0;
        }));
}

void FrameClock::add(Animation* a) {
    animations_.push_back(a);
}

void FrameClock::remove(Animation* a) {
    const auto it = std::find(animations_.begin(), animations_.end(), a);
    if (it == animations_.end()) return;
    // A frame may be walking the list: leave a hole, closed after the frame.
    if (in_frame_) {
        *it = nullptr;
    } else {
        animations_.erase(it);
    }
}

FrameClock::Ms FrameClock::now_for(const Animation& a) const {
    return a.keeps_schedule_ ? now() : phase_now();
}

bool FrameClock::holds(const Animation& a) const {
    return motion_ == Motion::less && !a.refresh_ && !a.keeps_schedule_;
}

void FrameClock::set_motion(Motion motion) {
    if (motion == motion_) return;
    motion_ = motion;
    schedule();
}

bool FrameClock::can_tick(const Animation* a) const {
    return a != nullptr && a->armed_ && (pauses_ == 0 || a->keeps_schedule_) && !holds(*a);
}

FrameClock::Ms FrameClock::frame_interval() const {
    Ms shortest = -1;
    for (const Animation* a : animations_) {
        if (!can_tick(a)) continue;
        const Ms period = std::max(a->last_delay_, 1);
        if (shortest < 0 || period < shortest) shortest = period;
    }
    return std::max(shortest, MIN_FRAME_MS);
}

FrameClock::Ms FrameClock::next_frame_at() const {
    Ms earliest = -1;
    for (const Animation* a : animations_) {
        if (can_tick(a) && (earliest < 0 || a->due_ < earliest)) earliest = a->due_;
    }
    if (earliest >= 0 && has_framed_) {
        earliest = std::max(earliest, last_planned_ + frame_interval());
    }
    // A one-shot keeps its own time: it rarely coincides with a frame, and
    // the schedules built on one-shots (closing, hand-overs) stay exact.
    for (const OneShot& s : one_shots_) {
        if (earliest < 0 || s.due < earliest) earliest = s.due;
    }
    return earliest;
}

FrameClock::Ms FrameClock::ticking_interval() const {
    Ms shortest = -1;
    for (const Animation* a : animations_) {
        if (!can_tick(a) || !a->period_known_) continue;
        const Ms period = std::max(a->last_delay_, 1);
        if (shortest < 0 || period < shortest) shortest = period;
    }
    return shortest < 0 ? -1 : std::max(shortest, MIN_FRAME_MS);
}

FrameClock::Ms FrameClock::earliest_due() const {
    Ms earliest = -1;
    for (const Animation* a : animations_) {
        if (can_tick(a) && (earliest < 0 || a->due_ < earliest)) earliest = a->due_;
    }
    for (const OneShot& s : one_shots_) {
        if (earliest < 0 || s.due < earliest) earliest = s.due;
    }
    return earliest;
}

void FrameClock::arm(Ms interval, Qt::TimerType type, bool repeating) {
    repeating_ = repeating;
    timer_interval_ = interval;
    timer_type_ = type;
    timer_.start(static_cast<int>(interval), type, this);
    if (timer_watcher_) timer_watcher_(interval, type, repeating);
}

void FrameClock::schedule() {
    if (in_frame_ || manual_) return;
    const Ms next = next_frame_at();
    if (next < 0) {
        timer_.stop();
        return;
    }
    planned_next_ = next;
    const Ms delay = std::max<Ms>(next - now(), 0);
    const Ms interval = ticking_interval();
    // While anything animates and a frame is due within a frame distance (or
    // within a short timer), the repeating frame timer wakes for it: its next
    // wake is at most a frame away. Re-armed only when the distance changes.
    if (interval > 0 && delay <= std::max(interval, SHORT_TIMER_MS)) {
        const Qt::TimerType type = timer_type_for(interval);
        const bool running =
            timer_.isActive() && repeating_ && timer_interval_ == interval && timer_type_ == type;
        if (running) return;
        // Due already (a late step, a refresh on return): that frame first,
        // on a zero wait (a posted event on Windows too, no multimedia
        // timer); it arms the frame timer when it ends. A new frame timer
        // would only wake a whole frame from now.
        if (const Ms due = earliest_due(); due >= 0 && due <= now()) {
            planned_next_ = now();
            arm(0, timer_type_for(0), false);
            return;
        }
        arm(interval, type, true);
        return;
    }
    arm(delay, timer_type_for(delay), false);
}

void FrameClock::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    const Ms t = now();
    if (repeating_) {
        // The frame timer's wakes are the frames: one runs as soon as
        // anything is due, so nothing waits longer than a wake's distance.
        const Ms due = earliest_due();
        if (due < 0 || due > t + GATHER_MS) return;
        run_frame(t, std::min(planned_next_, t));
        return;
    }
    timer_.stop();
    // A wake before the plan (a time source that moved back) waits again.
    if (t + GATHER_MS < planned_next_) {
        schedule();
        return;
    }
    run_frame(t, planned_next_);
}

void FrameClock::run_due(Animation* a, Ms t) {
    for (int steps = 0; a->armed_ && a->due_ <= t + GATHER_MS; ++steps) {
        if (steps == MAX_CATCH_UP) {
            // Blocked for a while: carry on from now rather than race through
            // every step that was missed.
            a->due_ = t + std::max(a->last_delay_, 1);
            return;
        }
        if (tick_watcher_) tick_watcher_(*a, a->due_, t);
        if (!a->run_tick(a->due_)) return;  // destroyed by its own tick
    }
}

void FrameClock::run_frame(Ms t, Ms planned) {
    const QPointer<FrameClock> alive(this);
    in_frame_ = true;
    frame_time_ = t;
    // A frame that ran late leaves the plan where it was; one that waited
    // for a long block starts a new plan.
    last_planned_ = std::max(planned, t - frame_interval());
    has_framed_ = true;
    ++frames_;
    // Animations added during the frame wait for the next one unless due.
    for (std::size_t i = 0; i < animations_.size(); ++i) {
        Animation* a = animations_[i];
        if (!can_tick(a) || a->due_ > t + GATHER_MS) continue;
        // Its widget now lives in another window: that window's clock runs it.
        if (a->rebind()) continue;
        run_due(a, t);
        if (!alive) return;
    }
    std::vector<OneShot> due;
    for (auto it = one_shots_.begin(); it != one_shots_.end();) {
        if (it->due <= t + GATHER_MS) {
            due.push_back(std::move(*it));
            it = one_shots_.erase(it);
        } else {
            ++it;
        }
    }
    for (OneShot& s : due) {
        if (!s.context) continue;
        try {
            s.fn();
        } catch (...) {
            // Outside code: a failing delay must not take the window's frames with it.
        }
        if (!alive) return;
    }
    in_frame_ = false;
    std::erase(animations_, nullptr);
    schedule();
}

}  // namespace kro::ui
