/*
 * Tests the particle maths and the ParticleLayer widget that runs it. particle_path turns the
 * constants and one ParticleSpawn into the whole list of placements, and draw_spawn and spawn_roll
 * draw from a seeded std::mt19937. The layer tests check that a live particle, stepped on the
 * frame clock in 35 ms steps, visits exactly those placements. LayerWindow keeps the clock on
 * manual time, so advance alone drives the spawner and the rise. The last tests grab or render the
 * window to check the painted dot and each step's damage rectangle.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <algorithm>

#include "damage_testing.h"
#include "ui/toolkit/frame_clock.h"
#include "ui/toolkit/particle_layer.h"
#include "ui/toolkit/particles.h"

namespace kro::ui {
namespace {

// Builds a spawn at x that starts start_below under the bottom edge, with size 2, in the accent
// colour; for the main window's height of 390 that gives y 395.
ParticleSpawn at(const ParticleConstants& c, int x, QSize window, double drift) {
    return {x, window.height() + c.start_below, 2, ACCENT, drift};
}

TEST(ParticlePath, MainWindowMakes84PlacementsRising99Point6) {
    const ParticleConstants& c = main_window_particles();
    const QSize window(440, 390);
    const std::vector<QPoint> path = particle_path(c, at(c, 300, window, 0.0), window.height());
    ASSERT_EQ(path.size(), 84u);
    EXPECT_EQ(path.front(), QPoint(300, 395));
    // 395 - 99.6 = 295.4, which truncates to 295.
    EXPECT_EQ(path.back().y(), static_cast<int>(395 - 99.6));
    for (const QPoint& p : path) EXPECT_EQ(p.x(), 300);  // drift 0 rises straight
}

TEST(ParticlePath, LoadingScreenMakes77PlacementsRising106Point4) {
    const ParticleConstants& c = loading_screen_particles();
    const QSize window(500, 340);
    const std::vector<QPoint> path = particle_path(c, at(c, 250, window, 0.0), window.height());
    ASSERT_EQ(path.size(), 77u);
    EXPECT_EQ(path.front(), QPoint(250, 345));
    // 345 - 106.4 = 238.6, which truncates to 238.
    EXPECT_EQ(path.back().y(), static_cast<int>(345 - 106.4));
}

TEST(ParticlePath, SidewaysOffsetPerWindow) {
    const ParticleConstants& main = main_window_particles();
    const QSize mw(440, 390);
    // Offset truncated alone: drift times the height risen above the bottom edge.
    const struct {
        double drift;
        int first_dx;
        int last_dx;
    } main_table[] = {{0.5, -2, 47}, {-0.5, 2, -47}, {0.25, -1, 23}};
    for (const auto& row : main_table) {
        const auto path = particle_path(main, at(main, 300, mw, row.drift), mw.height());
        EXPECT_EQ(path.front().x() - 300, row.first_dx) << row.drift;
        EXPECT_EQ(path.back().x() - 300, row.last_dx) << row.drift;
    }
    // Loading screen: the whole sum truncated, scaled by 0.05: within 3 px.
    const ParticleConstants& load = loading_screen_particles();
    const QSize lw(500, 340);
    const auto right = particle_path(load, at(load, 100, lw, 0.4), lw.height());
    // 0.4 * -5 * 0.05 = -0.1, so the sum is 99.9 and truncates to 99 instead of rounding to 100.
    EXPECT_EQ(right.front().x(), static_cast<int>(100 + 0.4 * -5 * 0.05));
    EXPECT_EQ(right.back().x(), 102);
    const auto left = particle_path(load, at(load, 100, lw, -0.4), lw.height());
    // The mirrored drift ends at 97, not 98, because the sum, just under 98, is truncated as a
    // whole.
    EXPECT_EQ(left.back().x(), 97);
}

TEST(ParticlePath, AWindowTooLowEndsAtTenAboveTheTop) {
    const ParticleConstants& c = main_window_particles();
    const QSize low(440, 60);
    const auto path = particle_path(c, at(c, 300, low, 0), low.height());
    EXPECT_LT(path.size(), 84u);
    // The rise stops early, so the last placement is no higher than 10 above the top edge.
    EXPECT_GT(path.back().y(), -11);
}

TEST(ParticleSpawn, DrawsStayInTheirRanges) {
    for (const auto* c : {&main_window_particles(), &loading_screen_particles()}) {
        // A fixed seed makes the 2000 draws repeat on every run.
        std::mt19937 rng(7);
        const QSize window(445, 396);
        for (int i = 0; i < 2000; ++i) {
            const auto p = draw_spawn(*c, window, rng);
            ASSERT_TRUE(p.has_value());
            EXPECT_GE(p->x, c->x_left);
            EXPECT_LE(p->x, window.width() - c->x_right_margin);
            // Both constant sets start particles 5 below the bottom edge.
            EXPECT_EQ(p->start_y, window.height() + 5);
            EXPECT_GE(p->size, 1);
            EXPECT_LE(p->size, 3);
            EXPECT_NE(std::find(c->colours.begin(), c->colours.end(), p->colour), c->colours.end());
            EXPECT_GE(p->drift, -c->drift_max);
            EXPECT_LE(p->drift, c->drift_max);
        }
    }
}

TEST(ParticleSpawn, RollsNearItsChance) {
    std::mt19937 rng(11);
    int hits = 0;
    for (int i = 0; i < 10000; ++i) hits += spawn_roll(main_window_particles(), rng) ? 1 : 0;
    // Over 10,000 rolls, the hit rate must fall within 0.02 of 0.12.
    EXPECT_NEAR(hits / 10000.0, 0.12, 0.02);
}

TEST(ParticleSpawn, ANarrowMainWindowHasNoRange) {
    std::mt19937 rng(1);
    // The main window's x range first holds a value at width 250; one pixel narrower, draw_spawn
    // returns no spawn.
    EXPECT_FALSE(draw_spawn(main_window_particles(), QSize(249, 400), rng).has_value());
    EXPECT_TRUE(draw_spawn(main_window_particles(), QSize(250, 400), rng).has_value());
}

// A window on manual time with the main window's particle layer.
struct LayerWindow {
    QWidget window;
    FrameClock& clock = FrameClock::of(&window);
    explicit LayerWindow(QSize size) {
        clock.set_manual(true);
        window.resize(size);
    }
};

TEST(ParticleLayer, NarrowWindowSpawnsNothingAndKeepsTicking) {
    LayerWindow w(QSize(200, 300));
    ParticleLayer layer(
        &w.window, main_window_particles(), [] { return false; }, 3);
    layer.start();
    w.clock.advance(30'000);
    EXPECT_TRUE(layer.particles().empty());
    EXPECT_TRUE(layer.spawner().is_armed());
    // The spawner ticks once at start and then every 150 ms, giving 1 + 30,000 / 150 = 201 ticks,
    // none of which places a particle at width 200.
    EXPECT_EQ(layer.spawner().tick_count(), 1 + 30'000 / 150);
}

TEST(ParticleLayer, SpawnerEndsForGoodWhenItsConditionHolds) {
    LayerWindow w(QSize(440, 390));
    bool end = false;
    ParticleLayer layer(
        &w.window, main_window_particles(), [&] { return end; }, 3);
    layer.start();
    EXPECT_TRUE(layer.spawner().is_armed());
    end = true;
    // Due at 150 ms; a frame may come up to one frame late.
    w.clock.advance(150 + w.clock.frame_interval());
    EXPECT_FALSE(layer.spawner().is_armed());
    end = false;
    w.clock.advance(1000);
    EXPECT_FALSE(layer.spawner().is_armed()) << "it never resumes";
}

TEST(ParticleLayer, AParticleRisesItsPathAndIsGone) {
    LayerWindow w(QSize(440, 390));
    ParticleLayer layer(
        &w.window, main_window_particles(), [] { return false; }, 5);
    ASSERT_TRUE(layer.spawn_one());
    ASSERT_EQ(layer.particles().size(), 1U);
    const ParticleLayer::Particle& p = layer.particles().front();
    const ParticleSpawn spawn = p.spawn;
    const auto expected = particle_path(main_window_particles(), spawn, 390);
    // The first placement is read before any advance, so seen lines up with element 0 of the path.
    std::vector<QPoint> seen{p.at};
    while (!layer.particles().empty()) {
        // Each 35 ms advance moves the particle one placement, and the loop ends once the particle
        // leaves the list.
        w.clock.advance(35);
        if (!layer.particles().empty()) seen.push_back(layer.particles().front().at);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(seen.size(), 84U);
    // With no particle left, the rise animation is no longer armed.
    EXPECT_EQ(w.clock.armed_count("particle rise"), 0);
}

TEST(ParticleLayer, StaysOnTopAndLetsClicksThrough) {
    LayerWindow w(QSize(440, 390));
    ParticleLayer layer(
        &w.window, main_window_particles(), [] { return false; }, 5);
    auto* button = new QPushButton(&w.window);  // added after the layer
    button->setGeometry(0, 300, 440, 90);
    w.window.show();
    EXPECT_TRUE(layer.testAttribute(Qt::WA_TransparentForMouseEvents));
    // Although the button was created later, the layer is still the last child, so it paints above
    // the button.
    EXPECT_EQ(w.window.children().back(), &layer) << "the layer stays the topmost child";
    EXPECT_EQ(layer.geometry(), w.window.rect());
    w.window.resize(500, 400);
    EXPECT_EQ(layer.geometry(), w.window.rect());
    // WA_TransparentForMouseEvents makes childAt pass over the layer and find the button beneath
    // it.
    EXPECT_EQ(w.window.childAt(QPoint(20, 350)), button);
}

TEST(ParticleLayer, DotsSitOnWholePixelsInABackgroundSquare) {
    LayerWindow w(QSize(440, 390));
    // A white window fill makes any pixel outside a dot's background square read white.
    w.window.setAutoFillBackground(true);
    QPalette pal = w.window.palette();
    pal.setColor(QPalette::Window, Qt::white);
    w.window.setPalette(pal);
    ParticleLayer layer(
        &w.window, main_window_particles(), [] { return false; }, 11);
    // Spawns until the front particle has size 1; a larger particle is first left to rise out over
    // 84 steps of 35 ms.
    while (layer.particles().empty() || layer.particles().front().spawn.size != 1) {
        layer.spawn_one();
        if (!layer.particles().empty() && layer.particles().front().spawn.size != 1) {
            w.clock.advance(84 * 35);
        }
    }
    const ParticleLayer::Particle& p = layer.particles().front();
    // Twenty steps of 35 ms lift the dot from y 395 into view.
    w.clock.advance(35 * 20);  // up into the window
    const QImage image = w.window.grab().toImage();
    const QPoint at = p.at;
    // The dot's own pixel carries its colour exactly, the pixels at (1, 0) and (1, 1) from it are
    // BG, and the pixel three to the right is the white fill.
    EXPECT_EQ(image.pixelColor(at), qcolor(p.spawn.colour)) << "one crisp pixel";
    EXPECT_EQ(image.pixelColor(at + QPoint(1, 0)), qcolor(BG));
    EXPECT_EQ(image.pixelColor(at + QPoint(1, 1)), qcolor(BG));
    EXPECT_EQ(image.pixelColor(at + QPoint(3, 0)), QColor(Qt::white));
}

// The window under the layer, drawn whole or only where a step asked.
struct LayerCanvas {
    // Gives the damage check the window's size and width, the layer's last damage rectangle, and a
    // way to render the window or a region of it.
    QWidget* window;
    const ParticleLayer* layer;
    [[nodiscard]] QSize size() const { return window->size(); }
    [[nodiscard]] int width() const { return window->width(); }
    [[nodiscard]] QRect last_damage() const { return layer->last_damage(); }
    void render(QImage* target, QPoint at = {}, const QRegion& region = {}) {
        window->render(target, at, region);
    }
};

TEST(ParticleLayer, EachStepRepaintsTheDotsOldAndNewSquare) {
    for (const std::uint32_t seed : {5U, 11U, 23U}) {
        LayerWindow w(QSize(440, 390));
        w.window.setAutoFillBackground(true);
        QPalette pal = w.window.palette();
        pal.setColor(QPalette::Window, Qt::white);
        w.window.setPalette(pal);
        ParticleLayer layer(
            &w.window, main_window_particles(), [] { return false; }, seed);
        ASSERT_TRUE(layer.spawn_one());
        // 85 steps cover the 84 placements plus the step that removes the particle.
        LayerCanvas canvas{&w.window, &layer};
        // Its whole rise and its end, one step at a time.
        test::expect_damage_holds_every_change(
            &canvas, [&w] { w.clock.advance(35); }, 85);
        EXPECT_TRUE(layer.particles().empty()) << "seed " << seed;
    }
}

}  // namespace
}  // namespace kro::ui
