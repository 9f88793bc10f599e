#pragma once

#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace kro::ui {

// main_content_container: the scrollable content canvas with a 4-px spacer at
// its right. Pages draw into main_content, which always spans the canvas's
// width and whose height alone decides the scrolling. No scroll bars are
// shown; the wheel scrolls (KROOptimizer routes it here).
class ContentArea final : public QWidget {
    Q_OBJECT
  public:
    inline static constexpr int SPACER_WIDTH = 4;

    explicit ContentArea(QWidget* parent);

    // The size-change handler: run when main_content or the canvas changes
    // size (or main_content's layout asks for a new size).
    void on_frame_configure();

    // Scrolls by `units` tenths of the visible height (negative: up),
    // never beyond the top or the bottom.
    void scroll_units(int units);
    // Back to the top (a page that is shown starts there).
    void scroll_to_top();
    [[nodiscard]] int scroll_position() const;

    QScrollArea* canvas = nullptr;
    QWidget* main_content = nullptr;
    QVBoxLayout* main_layout = nullptr;  // main_content's layout, top-aligned

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace kro::ui
