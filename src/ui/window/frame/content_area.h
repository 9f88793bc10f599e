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

    // Pages are built with this as their parent, then shown.
    [[nodiscard]] QWidget* page_parent() const { return main_content_; }
    // Shows `page` at the top in place of the page shown so far, if any.
    void show_page(QWidget* page);
    // Takes the page away: its animations end at once and for good, and its
    // widgets go on the next turn of the event loop, so a rebuild may start
    // from an event inside the page itself.
    void clear_content();
    [[nodiscard]] QWidget* page() const { return page_; }
    [[nodiscard]] QScrollArea* canvas() const { return canvas_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QScrollArea* canvas_ = nullptr;
    QWidget* main_content_ = nullptr;
    QVBoxLayout* main_layout_ = nullptr;  // main_content's layout, top-aligned
    QWidget* page_ = nullptr;
};

}  // namespace kro::ui
