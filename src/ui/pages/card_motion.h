#pragma once

#include "ui/style/palette.h"

// The option card's motions as plain steps: the toggle's spring, the accent
// bar's approach and the text glow. Widgets keep the state and call these on
// each tick; nothing here knows about timers or painting.
namespace kro::ui {

// The toggle switch: whether it is on, and where its knob is (0 left, 1 right).
struct ToggleState {
    bool on = false;
    double pos = 0.0;
    double vel = 0.0;  // fraction per simulated second
};

inline constexpr int SPRING_INTERVAL_MS = 14;
inline constexpr int BAR_INTERVAL_MS = 12;
inline constexpr int GLOW_INTERVAL_MS = 12;

// One step of the damped spring towards `target` (semi-implicit Euler over
// 0.016 s). Returns true while the knob still moves; on the last step the
// state snaps to the target at rest.
bool spring_step(ToggleState& s, double target);

// Left edge of the knob for a position; the spring's small overshoot never
// moves it past either end because the offset is truncated.
[[nodiscard]] constexpr int knob_x(double pos) {
    return 3 + static_cast<int>(pos * 24);
}

// The accent bar at a card's left edge: its width approaches the target.
struct BarState {
    double w = 3.0;
    double tgt = 3.0;
};

// One step of the approach; false once the width has snapped to the target.
bool bar_step(BarState& b);

// Text glow level: rises while hovered, falls after. Each returns true while
// another step is due.
bool glow_step(double& t);
bool dim_step(double& t);

// Label colours for a glow level.
[[nodiscard]] Rgb title_colour(double level);
[[nodiscard]] Rgb description_colour(double level);

}  // namespace kro::ui
