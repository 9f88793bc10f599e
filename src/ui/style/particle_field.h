#pragma once

#include <QWidget>
#include <functional>
#include <random>

#include "particles.h"
#include "tick_loop.h"

namespace kro::ui {

// One dot: a (size + 2)-pixel square of BG with the dot drawn in it, a child of
// the window, above its other content and transparent to the mouse. Its rise
// chain is its own loop; at the end of its life it deletes itself.
class Particle final : public QWidget {
    Q_OBJECT
  public:
    Particle(QWidget* window, const ParticleConstants& constants, const ParticleSpawn& spawn);

    // The rise step: places the dot for the current state and arms the next
    // step, or ends the chain and schedules the widget's deletion.
    std::optional<int> _rise();
    [[nodiscard]] TickLoop* loop() const { return loop_; }
    [[nodiscard]] const RiseState& state() const { return state_; }
    [[nodiscard]] const ParticleSpawn& spawn() const { return spawn_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const ParticleConstants& constants_;
    ParticleSpawn spawn_;
    RiseState state_;
    TickLoop* loop_;
};

// The spawner of one top-level window (_float_particles in the main window,
// _spawn_particles on the loading screen). It ends for good at the first tick
// at which `should_end` holds.
class ParticleField final : public QObject {
    Q_OBJECT
  public:
    ParticleField(QWidget* window, const ParticleConstants& constants,
                  std::function<bool()> should_end, std::uint32_t seed = std::random_device{}());

    // Runs the first spawner tick at once; later ticks re-arm themselves.
    void start() { loop_->start(0); }
    [[nodiscard]] TickLoop* loop() const { return loop_; }

    // One spawner tick (the loop's body).
    std::optional<int> spawner_tick();
    // Spawns one particle now, whatever the roll; nullptr when the window is
    // too narrow.
    Particle* spawn_one();

  private:
    QWidget* window_;
    const ParticleConstants& constants_;
    std::function<bool()> should_end_;
    std::mt19937 rng_;
    TickLoop* loop_;
};

}  // namespace kro::ui
