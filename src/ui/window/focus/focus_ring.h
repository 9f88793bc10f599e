#pragma once

#include <QObject>
#include <QWidget>
#include <functional>
#include <vector>

namespace kro::ui {

// The keyboard's way round one window. Each part of the window contributes
// its places, in ring order; Tab and Shift+Tab go from place to place,
// stopping only where a control can take the focus now. A part may stand
// for a group of controls with one place (the menu: its active entry, else
// its first): `place_of` names the place a focused member of the group has.
//
// It also shows the focus cues from the first key on and hides them at the
// first press, in whichever window of the application took the input.
class FocusRing final : public QObject {
    Q_OBJECT

  public:
    struct Part {
        std::function<std::vector<QWidget*>()> places;
        // The place that stands for `focused`, or null when it is not one
        // of the part's group.
        std::function<QWidget*(QWidget* focused)> place_of;
    };

    explicit FocusRing(QWidget* window);
    ~FocusRing() override;
    FocusRing(const FocusRing&) = delete;
    FocusRing& operator=(const FocusRing&) = delete;

    void add(Part part);
    // Every place, whether it can take the focus now or not.
    [[nodiscard]] std::vector<QWidget*> places() const;
    // The places that can take the focus now.
    [[nodiscard]] std::vector<QWidget*> stops() const;
    // Moves the focus to the next (or previous) stop; false when there is none.
    bool move(bool next);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    [[nodiscard]] bool is_stop(const QWidget* w) const;

    QWidget* window_;
    std::vector<Part> parts_;
};

}  // namespace kro::ui
