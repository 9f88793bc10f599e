#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "ui/style/sweep.h"
#include "ui/toolkit/animation.h"
#include "ui/toolkit/sweep_painter.h"

class QLabel;
class QVBoxLayout;

namespace kro::ui {

// The page title as a light-sweep text whose highlight runs back and forth.
class HeaderTitle final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int WIDTH = 520;
    static constexpr int HEIGHT = 55;
    static constexpr double PHASE_STEP = 0.022;
    static constexpr int INTERVAL_MS = 30;

    HeaderTitle(const QString& title, QWidget* parent);
    // Another title in place (a language switch): drawn whole at once, the
    // highlight going on from where it is.
    void set_title(const QString& title);

    [[nodiscard]] Animation& loop() { return loop_; }
    [[nodiscard]] const SweepFrame& frame() const { return frame_; }
    [[nodiscard]] double phase() const { return t_off_; }

    // The title as a sweep instance: one run, 18-px cells from x = 4.
    [[nodiscard]] static SweepText sweep_text(const QString& title);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::optional<int> tick();
    // Computes the frame at the present phase and repaints what changed.
    void show_phase();

    SweepText text_;
    SweepFrame frame_;
    GlyphCache glyphs_;
    double t_off_ = 0.0;
    Animation loop_;
};

// The 2-px separator under the header, along which a glow band sweeps. It
// waits while it has no width yet (before the first layout).
class HeaderSeparator final : public QWidget {
    Q_OBJECT

  public:
    static constexpr double PHASE_STEP = 0.04;
    static constexpr int INTERVAL_MS = 30;
    static constexpr int WAIT_MS = 50;
    static constexpr int FIRST_DELAY_MS = 100;

    explicit HeaderSeparator(QWidget* parent);

    [[nodiscard]] Animation& loop() { return loop_; }
    [[nodiscard]] const std::vector<GlowPiece>& pieces() const { return pieces_; }
    [[nodiscard]] double phase() const { return sep_t_; }

    // The glow band for a separator `w` pixels wide.
    [[nodiscard]] static GlowLine glow_line(int w);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    std::optional<int> tick();
    // The band at the present phase across the present width (none while
    // narrower than 5 px); repaints what changed.
    void show_phase();

    GlowLine line_;
    std::vector<GlowPiece> pieces_;
    int centre_ = -1;  // where the glow was last drawn; -1 before the first frame
    double sep_t_ = 0.0;
    Animation loop_;
};

// What a page keeps of its header to relabel it.
struct PageHeader {
    HeaderTitle* title = nullptr;
    QLabel* subtitle = nullptr;
    void set_texts(const QString& title_text, const QString& subtitle_text) const;
};

// Appends the header (title and subtitle) and its separator to a page's own
// layout. The title's first frame is drawn before this returns; the
// separator starts 100 ms later.
PageHeader create_page_header(QWidget* page, QVBoxLayout* layout, const QString& title,
                              const QString& subtitle);

}  // namespace kro::ui
