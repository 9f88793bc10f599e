#pragma once

#include <QObject>
#include <QPoint>
#include <QWidget>
#include <functional>

namespace kro::ui {

// What a borderless window needs of its own: it moves by drag, keeps its
// rounded outline through resizes and screen changes, and routes the wheel.
//
// Drag has one owner, this: the title bar's drag from the start and, once
// enable_global_drag has run, a drag from anywhere in the window, both feed
// the same press point. The wheel is application-wide from the start: over
// the menu entries, while they scroll, it scrolls them (`menu_wheel` says
// whether it did), anywhere else the content (`content_wheel`).
class WindowFrame final : public QObject {
    Q_OBJECT

  public:
    static constexpr int CORNER = 30;

    struct Wheel {
        // Scrolls the menu by `units` entries when `global` is over it; false
        // when the wheel is not the menu's.
        std::function<bool(QPoint global, int units)> menu;
        // Scrolls the content by the wheel's delta.
        std::function<void(int delta)> content;
    };

    WindowFrame(QWidget* window, Wheel wheel);
    ~WindowFrame() override;
    WindowFrame(const WindowFrame&) = delete;
    WindowFrame& operator=(const WindowFrame&) = delete;

    // Sets the rounded outline; once set, it follows the window's size and
    // is set again whenever the window moves to a screen of another scale.
    void apply_rounded_corners();
    // The window is on another screen, or its screen's scale has changed.
    void on_screen_changed();
    // Dragging from anywhere in the window, from now on.
    void enable_global_drag() { global_drag_ = true; }
    [[nodiscard]] bool global_drag_enabled() const { return global_drag_; }

    // A press remembers the pointer; motion moves the window by the
    // pointer's displacement, but only after an accepted press.
    void start_drag(QPoint global);
    void on_drag(QPoint global);
    void end_drag();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Whether `watched` is this window (its handle or one of its widgets).
    [[nodiscard]] bool ours(const QObject* watched) const;

    QWidget* window_;
    Wheel wheel_;
    QPoint drag_from_;
    bool dragging_ = false;
    bool global_drag_ = false;
    bool outline_set_ = false;
    bool screen_watched_ = false;
};

}  // namespace kro::ui
