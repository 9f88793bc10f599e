/*
 * Advances the option card's motions one tick at a time and maps a glow level to label colours;
 * each step returns whether another tick is due and sets the exact end value on its last call.
 */
#include "ui/pages/card_motion.h"

#include <algorithm>
#include <cmath>

#include "ui/style/palette.h"

namespace kro::ui {

bool spring_step(ToggleState& s, double target) {
    const double force = -320.0 * (s.pos - target) - 24.0 * s.vel;
    s.vel += force * 0.016;
    s.pos += s.vel * 0.016;
    if (std::abs(s.pos - target) > 0.003 || std::abs(s.vel) > 0.01) return true;
    s.pos = target;
    s.vel = 0.0;
    return false;
}

bool bar_step(BarState& b) {
    if (std::abs(b.w - b.tgt) > 0.2) {
        // Closes 22% of the gap per step: from 3 towards 5 the width goes 3.44, 3.78 and so on,
        // snapping to 5 on the eleventh call.
        b.w += (b.tgt - b.w) * 0.22;
        return true;
    }
    b.w = b.tgt;
    return false;
}

bool glow_step(double& t) {
    t = std::min(1.0, t + 0.13);
    return t < 1.0;
}

bool dim_step(double& t) {
    t = std::max(0.0, t - 0.15);
    return t > 0.0;
}

Rgb title_colour(double level) {
    const int rg = static_cast<int>(216 + 39 * level);
    return {rg, rg, static_cast<int>(232 + 23 * level)};
}

Rgb description_colour(double level) {
    const int d = static_cast<int>(58 + 48 * level);
    return {d, d, d + 16};
}

}  // namespace kro::ui
