/*
 * Spawns rising dots over a window. ParticleField's loop rolls every spawn_interval_ms whether to
 * create a Particle. Each Particle runs its own TickLoop, which moves it with the rise helpers
 * until rise_alive fails and then deletes it. Both classes hold the constants by reference, so the
 * constants must outlive every field and particle.
 */
#include "particle_field.h"

#include <QPainter>

namespace kro::ui {

Particle::Particle(QWidget* window, const ParticleConstants& constants, const ParticleSpawn& spawn)
    : QWidget(window),
      constants_(constants),
      spawn_(spawn),
      state_{static_cast<double>(spawn.start_y), 1.0},
      loop_(new TickLoop(
          this, [this] { return _rise(); }, "particle rise")) {
    // Mouse events pass through the dot. Since paintEvent fills the whole rect with BG, Qt can
    // skip painting the background.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // The two extra pixels leave room for the antialiased edge of the dot drawn at offset 0.5.
    setFixedSize(spawn.size + 2, spawn.size + 2);
    move(spawn.x, spawn.start_y);
    raise();
    show();
}

std::optional<int> Particle::_rise() {
    if (!rise_alive(state_)) {
        // deleteLater rather than delete, because this runs inside a tick of the particle's own
        // child loop.
        deleteLater();
        return std::nullopt;
    }
    move(rise_position(constants_, spawn_, state_, parentWidget()->height()));
    state_ = rise_next(constants_, state_);
    return constants_.rise_interval_ms;
}

void Particle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), qcolor(BG));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(qcolor(spawn_.colour));
    p.drawEllipse(QRectF(0.5, 0.5, spawn_.size, spawn_.size));
}

ParticleField::ParticleField(QWidget* window, const ParticleConstants& constants,
                             std::function<bool()> should_end, std::uint32_t seed)
    : QObject(window),
      window_(window),
      constants_(constants),
      should_end_(std::move(should_end)),
      rng_(seed),
      loop_(new TickLoop(
          this, [this] { return spawner_tick(); }, "particle spawner")) {}

std::optional<int> ParticleField::spawner_tick() {
    // Returning nullopt leaves the loop unarmed, so the spawner stays ended.
    if (should_end_ && should_end_()) return std::nullopt;
    if (spawn_roll(constants_, rng_)) {
        try {
            spawn_one();
        } catch (...) {
            // Only this particle is lost.
        }
    }
    return constants_.spawn_interval_ms;
}

Particle* ParticleField::spawn_one() {
    const auto spawn = draw_spawn(constants_, window_->size(), rng_);
    if (!spawn) return nullptr;
    auto* particle = new Particle(window_, constants_, *spawn);
    particle->loop()->start(0);
    return particle;
}

}  // namespace kro::ui
