#pragma once

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QString>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <optional>

#include "catalogue.h"
#include "change_set.h"
#include "command_runner.h"

namespace kro::ui {

class ActionBar;
class ContentArea;
class ParticleField;
class TitleBar;
class TitleCanvas;

// The borderless main window. It composes the title bar, the sidebar frame,
// the bottom bar frame and the scrollable content area; their contents are
// built by the hook points below.
//
// Layout (top to bottom): title_bar (56 px), a 1-px ACCENT_DIM line, then the
// content frame: sidebar (220 px, full height) and a 1-px ACCENT_DIM line at
// the left; at the right main_content_container (all remaining height),
// bottom_bar (70 px) and a 1-px ACCENT_DIM line.
//
// Timeline: the constructor builds everything and starts the title and clock
// loops; at 100 ms apply_rounded_corners, at 200 ms setup_global_drag (drag
// from anywhere, and the particles). safe_close stops the loops that test
// _running and destroys the window 100 ms later.
class KROOptimizer : public QWidget {
    Q_OBJECT
  public:
    // `screen` is the screen size the window is sized and centred from; by
    // default the primary screen's.
    explicit KROOptimizer(CommandRunner& runner, std::optional<QSize> screen = std::nullopt);
    ~KROOptimizer() override;
    KROOptimizer(const KROOptimizer&) = delete;
    KROOptimizer& operator=(const KROOptimizer&) = delete;

    // ---- state ---------------------------------------------------------------
    bool _running = true;  // false from safe_close on; loops that test it end
    int _drag_x = 0;       // pointer's screen position at the last drag event
    int _drag_y = 0;
    QString _lang = QStringLiteral("TR");  // "TR" Turkish, anything else English
    ChangeSet change_set;                  // pending/applied changes, toggle states

    // Opens a link in the default browser; replaceable (tests record instead).
    std::function<void(const QUrl&)> open_link;

    // ---- widgets (owned by Qt's parent chain) --------------------------------
    TitleBar* title_bar = nullptr;
    TitleCanvas* title_canvas = nullptr;  // the animated title (title_pulse lives there)
    QPushButton* _lang_btn = nullptr;
    QLabel* _clk = nullptr;
    QWidget* sidebar = nullptr;     // 220 px wide, filled by create_menu
    QWidget* bottom_bar = nullptr;  // 70 px high, filled by build_action_bar
    ContentArea* main_content_container = nullptr;
    QScrollArea* canvas = nullptr;       // the scrollable content canvas
    QWidget* main_content = nullptr;     // pages draw into this
    QVBoxLayout* main_layout = nullptr;  // main_content's layout, top-aligned
    ParticleField* particles = nullptr;  // from setup_global_drag on
    ActionBar* action_bar = nullptr;     // counter, Apply and Undo in bottom_bar

    // ---- operations ----------------------------------------------------------
    void create_ui();
    void apply_rounded_corners();
    void setup_global_drag();
    void safe_close();
    void _toggle_lang();

    void start_drag(const QMouseEvent& e);
    void on_drag(const QMouseEvent& e);
    void _global_press(const QMouseEvent& e);
    void _global_drag(const QMouseEvent& e);
    // Application-wide wheel: scrolls the content by int(-delta / 120) tenths
    // of its visible height.
    void _on_mousewheel(int delta);
    void on_frame_configure();

    // ---- hook points, built in kro_optimizer_hooks.cpp ------------------------
    // Fills `sidebar` (menu, meters, language switch). Called from create_ui.
    void create_menu();
    // Fills `bottom_bar` (change counter, Undo, Apply). Called from create_ui.
    void build_action_bar();

    // ---- the bottom bar --------------------------------------------------------
    void update_button_states();
    void apply_changes();
    void undo_changes();

    // ---- pages -----------------------------------------------------------------
    // The page shown last; calling it draws that page again from nothing.
    std::function<void()> _current_page;
    void clear_content();
    // Draws a page of the catalogue and makes it the current page.
    void show_page(Page page);
    void show_actual();  // Home, the first page
    void show_services();
    void show_repair();
    void show_antivirus();
    void show_privacy();
    void show_utilities();
    void show_networking();
    void show_notify();
    void show_tweaks();

    [[nodiscard]] bool global_drag_enabled() const { return global_drag_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void move_by_pointer(const QMouseEvent& e);

    bool global_drag_ = false;
};

}  // namespace kro::ui
