#include "tick_loop.h"

#include <QPointer>
#include <QTimerEvent>

namespace kro::ui {

TickLoop::TickLoop(QObject* owner, Tick tick, const char* name)
    : QObject(owner), tick_(std::move(tick)) {
    if (name != nullptr) setObjectName(QString::fromLatin1(name));
}

TickLoop::~TickLoop() {
    disarm();
}

void TickLoop::start(int first_delay_ms) {
    disarm();
    if (first_delay_ms <= 0) {
        run_tick();
    } else {
        arm(first_delay_ms);
    }
}

void TickLoop::stop() {
    disarm();
}

bool TickLoop::fire() {
    if (!timer_.isActive()) return false;
    disarm();
    run_tick();
    return true;
}

void TickLoop::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    disarm();
    run_tick();
}

void TickLoop::run_tick() {
    // A tick may destroy the owner, and with it this loop.
    const QPointer<TickLoop> alive(this);
    std::optional<int> next;
    try {
        ++ticks_;
        next = tick_();
    } catch (...) {
        next.reset();
    }
    if (!alive || !next) return;
    arm(*next);
}

void TickLoop::arm(int delay_ms) {
    last_delay_ = delay_ms;
    if (!timer_.isActive()) ++armed_;
    // Coarse timers (within 5 % of the delay) let Qt wake once for loops that
    // are due at nearly the same time, so their repaints share one flush;
    // every loop still keeps its own rate on average.
    timer_.start(delay_ms < 0 ? 0 : delay_ms, Qt::CoarseTimer, this);
}

void TickLoop::disarm() {
    if (!timer_.isActive()) return;
    timer_.stop();
    --armed_;
}

}  // namespace kro::ui
