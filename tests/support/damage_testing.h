#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>

namespace kro::test {

// Repainting only what a tick asks for (the canvas's last_damage()) must give
// the same picture as repainting everything, tick after tick. Most ticks must
// repaint less than the whole width, or the damage tells nothing.
template <class Canvas, class Tick>
void expect_damage_holds_every_change(Canvas* canvas, Tick tick, int ticks) {
    QImage shown(canvas->size(), QImage::Format_RGB32);
    canvas->render(&shown);
    QImage full(canvas->size(), QImage::Format_RGB32);
    int partial = 0;
    for (int i = 0; i < ticks; ++i) {
        tick();
        const QRect damage = canvas->last_damage();
        partial += damage.width() < canvas->width() ? 1 : 0;
        // An empty region would make render() draw the whole widget.
        if (!damage.isEmpty()) canvas->render(&shown, damage.topLeft(), QRegion(damage));
        canvas->render(&full);
        ASSERT_EQ(shown, full) << "tick " << i;
    }
    EXPECT_GT(partial, ticks / 2);
}

}  // namespace kro::test
