#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <list>
#include <random>

#include "ui/toolkit/animation.h"
#include "ui/toolkit/particles.h"

namespace kro::ui {

// The rising particles of one top-level window: a transparent layer over the
// whole window that paints plain particle records. It stays above the
// window's other children and lets the mouse through. The spawner and every
// particle's rise run on the window's frame clock.
class ParticleLayer final : public QWidget {
    Q_OBJECT

  public:
    struct Particle {
        Particle(ParticleLayer* layer, const ParticleSpawn& s);
        ParticleSpawn spawn;
        RiseState state;
        QPoint at;  // where it was placed last
        Animation rise;
    };

    // `should_end` is asked at every spawner tick; once it holds the spawner
    // ends for good (particles already rising finish their course).
    ParticleLayer(QWidget* window, const ParticleConstants& constants,
                  std::function<bool()> should_end, std::uint32_t seed = std::random_device{}());

    // Runs the spawner's first tick now; later ticks follow on the clock.
    void start() { spawner_.start(0); }
    [[nodiscard]] const Animation& spawner() const { return spawner_; }
    [[nodiscard]] const std::list<Particle>& particles() const { return particles_; }
    // What the last step of a particle asked to repaint.
    [[nodiscard]] QRect last_damage() const { return last_damage_; }

    // Spawns one particle now, whatever the roll; false when the window is
    // too narrow.
    bool spawn_one();

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::optional<int> spawner_tick();
    std::optional<int> rise(Particle& p);
    [[nodiscard]] QRect square(const Particle& p) const;

    const ParticleConstants& constants_;
    std::function<bool()> should_end_;
    std::mt19937 rng_;
    std::list<Particle> particles_;
    QRect last_damage_;
    Animation spawner_;
};

}  // namespace kro::ui
