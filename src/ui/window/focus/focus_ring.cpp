#include "ui/window/focus/focus_ring.h"

#include <QApplication>
#include <QEvent>
#include <algorithm>

#include "ui/toolkit/focus_cue.h"

namespace kro::ui {

FocusRing::FocusRing(QWidget* window) : window_(window) {
    qApp->installEventFilter(this);
}

FocusRing::~FocusRing() {
    qApp->removeEventFilter(this);
}

void FocusRing::add(Part part) {
    parts_.push_back(std::move(part));
}

std::vector<QWidget*> FocusRing::places() const {
    std::vector<QWidget*> ring;
    for (const Part& part : parts_) {
        for (QWidget* w : part.places()) ring.push_back(w);
    }
    return ring;
}

bool FocusRing::is_stop(const QWidget* w) const {
    return w != nullptr && w->isVisibleTo(window_) && w->isEnabled() &&
           (w->focusPolicy() & Qt::TabFocus) != 0;
}

std::vector<QWidget*> FocusRing::stops() const {
    std::vector<QWidget*> ring = places();
    std::erase_if(ring, [this](const QWidget* w) { return !is_stop(w); });
    return ring;
}

bool FocusRing::move(bool next) {
    const std::vector<QWidget*> ring = places();
    QWidget* current = window_->focusWidget();
    for (const Part& part : parts_) {
        if (!part.place_of) continue;
        if (QWidget* place = part.place_of(current)) current = place;
    }
    // The search starts at the current control's place even when it can no
    // longer stop there (Apply disabled by its own press goes on to Undo);
    // from outside the ring it starts before its first or after its last stop.
    const auto n = static_cast<std::ptrdiff_t>(ring.size());
    std::ptrdiff_t at = std::find(ring.begin(), ring.end(), current) - ring.begin();
    if (at == n) at = next ? -1 : n;
    const std::ptrdiff_t step = next ? 1 : -1;
    for (std::ptrdiff_t i = 1; i <= n; ++i) {
        QWidget* w = ring[static_cast<std::size_t>(((at + step * i) % n + n) % n)];
        if (is_stop(w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    // Focus cues show from the first key on, in whichever window (this one
    // or a box) took it, and go with the first press.
    if (watched->isWidgetType()) {
        if (event->type() == QEvent::KeyPress) {
            set_focus_cues(static_cast<QWidget*>(watched), true);
        } else if (event->type() == QEvent::MouseButtonPress) {
            set_focus_cues(static_cast<QWidget*>(watched), false);
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kro::ui
