/*
 * Runs every animation and one-shot callback of a top-level window off one QBasicTimer, in frames.
 * schedule arms the timer for next_frame_at, and timerEvent (or advance, in manual time) calls
 * run_frame. run_frame ticks due animations through run_due, fires due one-shots and then
 * reschedules. While in_frame_ is set, now() returns the frame time, remove leaves null holes and
 * schedule waits until the frame ends.
 */
#include "frame_clock.h"

#include <QTimerEvent>
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "animation.h"

namespace kro::ui {

FrameClock::FrameClock(QWidget* window) : QObject(window), manual_(manual_by_default_) {
    setObjectName(QStringLiteral("frame_clock"));
    wall_.start();
}

// Clears each registered animation's link to this clock and disarms it, so none keeps pointing at
// the destroyed clock.
FrameClock::~FrameClock() {
    for (Animation* a : animations_) {
        if (a == nullptr) continue;
        a->clock_ = nullptr;
        a->clock_gone_ = true;
        a->armed_ = false;
    }
}

FrameClock& FrameClock::of(QWidget* widget) {
    QWidget* window = widget->window();
    // Only direct children of the top-level window are searched. A new clock is parented to the
    // window, so the window owns it and later calls find it.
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
    return manual_ ? manual_now_ : wall_.elapsed();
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
        wall_.restart();
        const Ms shift = -t;
        for (Animation* a : animations_) {
            if (a != nullptr) a->due_ += shift;
        }
        for (OneShot& s : one_shots_) s.due += shift;
        last_frame_ += shift;
        schedule();
    }
}

void FrameClock::advance(Ms ms) {
    if (!manual_) return;
    const Ms target = manual_now_ + std::max<Ms>(ms, 0);
    for (;;) {
        const Ms next = next_frame_at();
        if (next < 0 || next > target) break;
        // The max keeps manual time from going backwards when a frame is already overdue.
        manual_now_ = std::max(manual_now_, next);
        const QPointer<FrameClock> alive(this);
        run_frame(manual_now_);
        if (!alive) return;  // a frame closed the clock's window
    }
    manual_now_ = target;
}

void FrameClock::after(Ms ms, QObject* context, std::function<void()> fn) {
    // Negative delays count as 0, so the callback runs in the next frame.
    one_shots_.push_back({now() + std::max<Ms>(ms, 0), context, std::move(fn)});
    schedule();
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

FrameClock::Ms FrameClock::next_frame_at() const {
    Ms earliest = -1;
    const auto consider = [&earliest](Ms due) {
        if (earliest < 0 || due < earliest) earliest = due;
    };
    for (const Animation* a : animations_) {
        if (a != nullptr && a->armed_) consider(a->due_);
    }
    for (const OneShot& s : one_shots_) consider(s.due);
    if (earliest < 0) return -1;
    // Frames stay FRAME_MS apart: after a frame at 100, with the earliest due time at 105, the
    // next frame is at 116. last_frame_ starts at -FRAME_MS, so the first frame can run at 0.
    return std::max(earliest, last_frame_ + FRAME_MS);
}

void FrameClock::schedule() {
    if (in_frame_ || manual_) return;
    const Ms next = next_frame_at();
    if (next < 0) {
        timer_.stop();
        return;
    }
    const Ms delay = std::max<Ms>(next - wall_.elapsed(), 0);
    timer_.start(static_cast<int>(delay), Qt::PreciseTimer, this);
}

void FrameClock::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // QBasicTimer repeats, so it is stopped first, and run_frame rearms it through schedule.
    timer_.stop();
    run_frame(wall_.elapsed());
}

void FrameClock::run_due(Animation* a, Ms t) {
    // Every tick due by t + GATHER_MS runs in this frame, up to MAX_CATCH_UP of them.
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

void FrameClock::run_frame(Ms t) {
    const QPointer<FrameClock> alive(this);
    in_frame_ = true;
    frame_time_ = t;
    last_frame_ = t;
    ++frames_;
    // Animations added during the frame wait for the next one unless due.
    for (std::size_t i = 0; i < animations_.size(); ++i) {
        Animation* a = animations_[i];
        if (a == nullptr || !a->armed_ || a->due_ > t + GATHER_MS) continue;
        run_due(a, t);
        // A tick may have destroyed the window and this clock with it, so no member may be
        // touched.
        if (!alive) return;
    }
    // Due one-shots are moved out before any of them runs, so one added by a callback waits for a
    // later frame.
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
        // A destroyed context drops its callback. Exceptions are swallowed so the remaining
        // callbacks still run.
        if (!s.context) continue;
        try {
            s.fn();
        } catch (...) {
        }
        if (!alive) return;
    }
    in_frame_ = false;
    // Holes that remove left during the frame are closed only now, when no walk is in progress.
    std::erase(animations_, nullptr);
    schedule();
}

}  // namespace kro::ui
