#pragma once

// Rising particles: the pure placement maths and the two windows' constants.
// The widgets that show them are in particle_field.h.

#include <QPoint>
#include <QSize>
#include <optional>
#include <random>
#include <vector>

#include "ui/style/palette.h"

namespace kro::ui {

struct ParticleConstants {
    int spawn_interval_ms = 0;
    double spawn_chance = 0;
    // x is drawn from x_left to (current window width - x_right_margin), both included.
    int x_left = 0;
    int x_right_margin = 0;
    // start y = current window height + start_below.
    int start_below = 5;
    int size_min = 1;
    int size_max = 3;
    std::vector<Rgb> colours;
    double drift_max = 0;  // drift is drawn from -drift_max to drift_max
    int rise_interval_ms = 0;
    double rise_per_step = 0;
    double alpha_step = 0;
    // Horizontal position at height y in a window of height H:
    //   offset form:  x + int(drift · (H - y) · sideways_scale)
    //   whole form:   int(x + drift · (H - y) · sideways_scale)
    double sideways_scale = 1.0;
    bool truncate_whole_sum = false;
};

// The main window: a dot every 150 ms with chance 0.12, 84 placements of 35 ms.
[[nodiscard]] const ParticleConstants& main_window_particles();
// The loading screen: a dot every 70 ms with chance 0.4, 77 placements of 30 ms.
[[nodiscard]] const ParticleConstants& loading_screen_particles();

// The random draws of one spawn, in the order they are made.
struct ParticleSpawn {
    int x = 0;
    int start_y = 0;
    int size = 1;
    Rgb colour;
    double drift = 0;
};

// Whether a spawner tick spawns: a fraction in [0, 1) below the chance.
[[nodiscard]] bool spawn_roll(const ParticleConstants& c, std::mt19937& rng);

// Draws x, size, colour and drift for a window of the given size; nullopt
// when the x range is empty (a window too narrow), with nothing drawn after x.
[[nodiscard]] std::optional<ParticleSpawn> draw_spawn(const ParticleConstants& c, QSize window,
                                                      std::mt19937& rng);

// State of one rise chain.
struct RiseState {
    double y = 0;
    double alpha = 1.0;
};

[[nodiscard]] bool rise_alive(const RiseState& s);  // alpha > 0 and y > -10
[[nodiscard]] RiseState rise_next(const ParticleConstants& c, const RiseState& s);
[[nodiscard]] QPoint rise_position(const ParticleConstants& c, const ParticleSpawn& p,
                                   const RiseState& s, int window_height);

// Every placement of a particle from its spawn to its end.
[[nodiscard]] std::vector<QPoint> particle_path(const ParticleConstants& c, const ParticleSpawn& p,
                                                int window_height);

}  // namespace kro::ui
