/*
 * Holds the two windows' particle settings and the pure steps of a particle's life, with every
 * random draw taken from the caller's generator, so one seed gives one sequence of spawns. A rise
 * step checks rise_alive, places the dot with rise_position, then advances with rise_next;
 * particle_path replays those steps without a window or timer.
 */
#include "ui/toolkit/particles.h"

namespace kro::ui {

// Built on the first call and kept for the whole run, so callers may hold the returned reference,
// as ParticleLayer does.
const ParticleConstants& main_window_particles() {
    static const ParticleConstants c{
        .spawn_interval_ms = 150,
        .spawn_chance = 0.12,
        .x_left = 240,
        .x_right_margin = 10,
        .start_below = 5,
        .size_min = 1,
        .size_max = 3,
        .colours = {PARTICLE_PLUM, PARTICLE_WINE, ACCENT},
        .drift_max = 0.5,
        .rise_interval_ms = 35,
        .rise_per_step = 1.2,
        .alpha_step = 0.012,
        .sideways_scale = 1.0,
        .truncate_whole_sum = false,
    };
    return c;
}

const ParticleConstants& loading_screen_particles() {
    static const ParticleConstants c{
        .spawn_interval_ms = 70,
        .spawn_chance = 0.4,
        .x_left = 30,
        .x_right_margin = 30,
        .start_below = 5,
        .size_min = 1,
        .size_max = 3,
        .colours = {ACCENT, ACCENT_GLOW, STEEL, NIGHT_BLUE},
        .drift_max = 0.4,
        .rise_interval_ms = 30,
        .rise_per_step = 1.4,
        .alpha_step = 0.013,
        .sideways_scale = 0.05,
        .truncate_whole_sum = true,
    };
    return c;
}

bool spawn_roll(const ParticleConstants& c, std::mt19937& rng) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < c.spawn_chance;
}

std::optional<ParticleSpawn> draw_spawn(const ParticleConstants& c, QSize window,
                                        std::mt19937& rng) {
    // Example: with x_left 240 and margin 10, a width of 249 gives x_hi 239 and no spawn, while
    // 250 allows only x = 240. The check also keeps the draws below from getting an inverted
    // range.
    const int x_hi = window.width() - c.x_right_margin;
    if (x_hi < c.x_left || c.colours.empty()) return std::nullopt;
    ParticleSpawn p;
    p.x = std::uniform_int_distribution<int>(c.x_left, x_hi)(rng);
    p.start_y = window.height() + c.start_below;
    p.size = std::uniform_int_distribution<int>(c.size_min, c.size_max)(rng);
    const auto pick = std::uniform_int_distribution<std::size_t>(0, c.colours.size() - 1)(rng);
    p.colour = c.colours[pick];
    p.drift = std::uniform_real_distribution<double>(-c.drift_max, c.drift_max)(rng);
    return p;
}

bool rise_alive(const RiseState& s) {
    return s.alpha > 0 && s.y > -10;
}

RiseState rise_next(const ParticleConstants& c, const RiseState& s) {
    return {s.y - c.rise_per_step, s.alpha - c.alpha_step};
}

QPoint rise_position(const ParticleConstants& c, const ParticleSpawn& p, const RiseState& s,
                     int window_height) {
    // Example with x 100, H 600, y 500 and scale 0.05: drift -0.3 gives a lean of -1.5, so the
    // whole form yields int(98.5) = 98 and the offset form 100 + int(-1.5) = 99.
    const double lean = p.drift * (window_height - s.y) * c.sideways_scale;
    const int x =
        c.truncate_whole_sum ? static_cast<int>(p.x + lean) : p.x + static_cast<int>(lean);
    return {x, static_cast<int>(s.y)};
}

std::vector<QPoint> particle_path(const ParticleConstants& c, const ParticleSpawn& p,
                                  int window_height) {
    std::vector<QPoint> out;
    // Check, place, then step, as in a live rise, so the vector holds each spot the layer would
    // place the dot.
    for (RiseState s{static_cast<double>(p.start_y), 1.0}; rise_alive(s); s = rise_next(c, s)) {
        out.push_back(rise_position(c, p, s, window_height));
    }
    return out;
}

}  // namespace kro::ui
