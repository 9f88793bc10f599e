#include "ui/toolkit/particle_layer.h"

#include <QChildEvent>
#include <QPaintEvent>
#include <QPainter>

namespace kro::ui {

ParticleLayer::ParticleLayer(QWidget* window, const ParticleConstants& constants,
                             std::function<bool()> should_end, std::uint32_t seed)
    : QWidget(window),
      constants_(constants),
      should_end_(std::move(should_end)),
      rng_(seed),
      spawner_(
          this, [this] { return spawner_tick(); }, "particle spawner") {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(window->rect());
    window->installEventFilter(this);
    raise();
    show();
}

bool ParticleLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        // Whatever the window gains later goes below the particles.
        if (event->type() == QEvent::ChildAdded &&
            static_cast<QChildEvent*>(event)->child() != this) {
            raise();
        }
    }
    return QWidget::eventFilter(watched, event);
}

std::optional<int> ParticleLayer::spawner_tick() {
    if (should_end_ && should_end_()) return std::nullopt;
    if (spawn_roll(constants_, rng_)) spawn_one();
    return constants_.spawn_interval_ms;
}

ParticleLayer::Particle::Particle(ParticleLayer* layer, const ParticleSpawn& s)
    : spawn(s),
      state{static_cast<double>(s.start_y), 1.0},
      at(s.x, s.start_y),
      rise(
          layer, [layer, this] { return layer->rise(*this); }, "particle rise") {}

bool ParticleLayer::spawn_one() {
    const auto spawn = draw_spawn(constants_, parentWidget()->size(), rng_);
    if (!spawn) return false;
    particles_.emplace_front(this, *spawn).rise.start(0);
    return true;
}

std::optional<int> ParticleLayer::rise(Particle& p) {
    const QRect before = square(p);
    if (!rise_alive(p.state)) {
        last_damage_ = before;
        update(before);
        // Destroys this very animation: nothing may touch `p` after this.
        particles_.remove_if([&p](const Particle& q) { return &q == &p; });
        return std::nullopt;
    }
    p.at = rise_position(constants_, p.spawn, p.state, parentWidget()->height());
    p.state = rise_next(constants_, p.state);
    // A step moves a dot by about its own size: its old and new squares make
    // one small rectangle, so the frame's region keeps one piece per dot
    // instead of two (each piece is one more pass over the widgets below).
    last_damage_ = before | square(p);
    update(last_damage_);
    return constants_.rise_interval_ms;
}

QRect ParticleLayer::square(const Particle& p) const {
    return {p.at, QSize(p.spawn.size + 2, p.spawn.size + 2)};
}

void ParticleLayer::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    const QColor bg = qcolor(BG);
    for (const Particle& p : particles_) {
        const QRect sq = square(p);
        if (!event->region().intersects(sq)) continue;
        // Each dot sits in a small square of the window's background. Drawn
        // without smoothing, a size-1 dot is one crisp pixel.
        painter.fillRect(sq, bg);
        const QColor dot = qcolor(p.spawn.colour);
        if (p.spawn.size <= 2) {
            painter.fillRect(QRect(p.at, QSize(p.spawn.size, p.spawn.size)), dot);
        } else {
            painter.setBrush(dot);
            painter.drawEllipse(QRect(p.at, QSize(p.spawn.size, p.spawn.size)));
        }
    }
}

}  // namespace kro::ui
