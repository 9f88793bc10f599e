#include "ui/toolkit/animation.h"

#include <algorithm>

namespace kro::ui {

Animation::Animation(QWidget* owner, Tick tick, const char* name)
    : owner_(owner), tick_(std::move(tick)), name_(name) {}

Animation::~Animation() {
    if (destroyed_ != nullptr) *destroyed_ = true;
    if (clock_ != nullptr) clock_->remove(this);
}

FrameClock* Animation::clock() {
    if (clock_gone_ || owner_ == nullptr) return clock_;
    if (clock_ == nullptr) {
        clock_ = &FrameClock::of(owner_);
        clock_->add(this);
    } else {
        rebind();
    }
    return clock_;
}

bool Animation::rebind() {
    if (clock_ == nullptr || owner_ == nullptr || owner_->window() == clock_->window_) return false;
    FrameClock* old = clock_;
    FrameClock& home = FrameClock::of(owner_);
    // The two clocks count from different moments: keep the distance to the
    // next step.
    const FrameClock::Ms ahead = due_ - old->now_for(*this);
    old->remove(this);
    old->schedule();
    clock_ = &home;
    home.add(this);
    due_ = home.now_for(*this) + ahead;
    home.schedule();
    return true;
}

void Animation::start(int first_delay_ms) {
    FrameClock* c = clock();
    if (retired_ || c == nullptr) return;
    const FrameClock::Ms now = c->now_for(*this);
    armed_ = false;
    ++generation_;
    if (c->holds(*this)) {
        start_held(now, first_delay_ms);
        return;
    }
    if (first_delay_ms <= 0) {
        if (!run_tick(now)) return;
    } else {
        armed_ = true;
        last_delay_ = first_delay_ms;
        period_known_ = false;
        due_ = now + first_delay_ms;
    }
    c->schedule();
}

void Animation::start_held(FrameClock::Ms now, int first_delay_ms) {
    if (settles_) {
        // A transition ends after a bounded number of steps; the cap only
        // guards against one that never would.
        constexpr int MAX_STEPS = 10'000;
        for (int step = 0; step < MAX_STEPS; ++step) {
            if (!run_tick(now)) return;  // destroyed by its own tick
            if (!armed_) return;
        }
        armed_ = false;
        return;
    }
    // Armed, so that whoever asks sees it running, but nothing is planned.
    armed_ = true;
    last_delay_ = std::max(first_delay_ms, 0);
    period_known_ = false;
    due_ = now + last_delay_;
    if (!resting_frame_) return;
    try {
        resting_frame_();
    } catch (...) {
        // As with a tick: a frame that fails is not drawn, nothing more.
    }
}

bool Animation::resting() const {
    return armed_ && clock_ != nullptr && clock_->holds(*this);
}

void Animation::stop() {
    armed_ = false;
    ++generation_;
    if (clock_ != nullptr) clock_->schedule();
}

bool Animation::fire() {
    if (!armed_ || clock_ == nullptr) return false;
    if (run_tick(clock_->now_for(*this))) clock_->schedule();
    return true;
}

bool Animation::run_tick(FrameClock::Ms base) {
    bool destroyed = false;
    destroyed_ = &destroyed;
    armed_ = false;
    const unsigned before = ++generation_;
    std::optional<int> next;
    try {
        ++ticks_;
        next = tick_();
    } catch (...) {
        next.reset();
    }
    if (destroyed) return false;
    destroyed_ = nullptr;
    // A tick that started or stopped its own animation has said what comes next.
    if (generation_ != before || retired_ || !next) return true;
    armed_ = true;
    last_delay_ = *next;
    period_known_ = true;
    due_ = base + std::max(*next, 1);
    return true;
}

}  // namespace kro::ui
