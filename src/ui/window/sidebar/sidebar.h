#pragma once

#include <QLabel>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <optional>

#include "changes/catalogue.h"
#include "ui/model/ui_model.h"
#include "ui/toolkit/animation.h"
#include "ui/window/sidebar/load_source.h"
#include "ui/window/sidebar/menu_button.h"

class QVBoxLayout;

namespace kro::ui {

class SidebarFooter;
class SidebarLinks;
class SidebarLogo;
class SystemMeters;

// The 220-px column at the left of the main window. From the top: the
// animated logo, "MENU", a separator and one button per menu entry (the top
// group); at the bottom the footer line and, above it, the system block with
// the CPU and RAM meters and the links row.
//
// A press on a menu button marks it active and asks for its page with
// pageRequested — every time, also for the active button, whose page the
// window then draws again from the top. A press on a link asks for its
// address with linkActivated. The column is built once; it follows the
// model's languageChanged in place (relabel).
class Sidebar final : public QWidget {
    Q_OBJECT
  public:
    Sidebar(QWidget* parent, UiModel& model, std::unique_ptr<LoadSource> load);
    ~Sidebar() override;
    Sidebar(const Sidebar&) = delete;
    Sidebar& operator=(const Sidebar&) = delete;

    // The language switched: the entries and the footer take their texts in
    // place, the logo and the footer from phase 0, and the meters show "--%"
    // with empty bars until the cycle's next refresh (a cycle that ended
    // after a failure starts again). The active entry stays active and the
    // menu where it was scrolled.
    void relabel(Language lang);
    // The window has stopped running: the logo stops at once and later
    // builds draw no logo.
    void stop();
    // What a press on that page's button does.
    void activate(Page page);

    // The height the top group (logo, caption, separator and every menu
    // entry) needs to show whole.
    [[nodiscard]] int top_group_height() const;
    // The height the system block and the footer below it need.
    [[nodiscard]] int bottom_group_height() const;

    // Where the column is shorter than both groups, the menu entries scroll
    // in their view, and only they: the rest keeps its place.
    [[nodiscard]] bool menu_scrolls() const;
    // Scrolls the entries by `units` entries (positive: further down the
    // menu), within their ends. False, and nothing moves, while they all show.
    bool scroll_menu(int units);
    // Scrolls the entries as little as shows that page's entry whole (for
    // the keyboard, which may move to an entry out of view).
    void show_entry(Page page);
    // How far the entries are scrolled, in pixels.
    [[nodiscard]] int menu_offset() const { return menu_offset_; }
    // The part of the column the entries show in.
    [[nodiscard]] QWidget* menu_view() const { return menu_view_; }

    // One refresh's writing: both values, their colours and the bars.
    void _update_sys(double cpu, double ram);

    // ---- read-only views (tests, the window) ------------------------------------
    [[nodiscard]] const std::vector<MenuButton*>& buttons() const { return group_._all_btns; }
    [[nodiscard]] MenuButton* button(Page page) const;
    [[nodiscard]] MenuButton* active_button() const { return group_._active_btn; }
    [[nodiscard]] SidebarLogo* logo() const { return logo_; }
    [[nodiscard]] SidebarFooter* footer() const { return footer_; }
    [[nodiscard]] SystemMeters* meters() const { return meters_; }
    [[nodiscard]] SidebarLinks* links() const { return links_; }
    [[nodiscard]] QLabel* caption() const { return caption_; }
    [[nodiscard]] QWidget* top_group() const { return top_; }
    // The system block at its full height, and the part of the column that
    // shows it (shorter when the column is short: cut from below).
    [[nodiscard]] QWidget* system_frame() const { return system_frame_; }
    [[nodiscard]] QWidget* system_view() const { return system_view_; }
    [[nodiscard]] const Animation& meter_cycle() const { return meter_cycle_; }

    [[nodiscard]] QSize sizeHint() const override;

    // The column's places on the keyboard's way: the menu (one place: its
    // active entry, else its first), then the two links.
    [[nodiscard]] std::vector<QWidget*> focus_places() const;
    // The menu's place when `focused` is one of its entries, else null.
    [[nodiscard]] QWidget* menu_place_of(const QWidget* focused) const;
    // Whether `global` is over the menu entries.
    [[nodiscard]] bool over_menu(QPoint global) const;

  signals:
    void pageRequested(kro::Page page);
    void linkActivated(const QUrl& url);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void create_menu();
    void create_modern_menu_button(const QString& icon, const QString& label, Page page);
    void build_system_block(QWidget* body);
    // Lays the column out by the space rule: the logo and caption at their
    // full height, then the system block and the footer, then the menu
    // entries with what is left (scrolling where that is less than all of
    // them); only a column too short for the logo, the block and the footer
    // cuts the block from below.
    void place();
    std::optional<int> meter_tick();

    UiModel& model_;
    std::unique_ptr<LoadSource> load_;
    bool running_ = true;
    MenuGroup group_;
    std::optional<CpuReading> first_reading_;  // the refresh's first CPU reading
    FrameClock::Ms first_reading_at_ = 0;      // when, on the window's clock, it was taken

    QWidget* body_ = nullptr;  // everything a build makes
    QWidget* top_ = nullptr;
    QWidget* head_ = nullptr;
    QWidget* menu_view_ = nullptr;
    QWidget* menu_list_ = nullptr;
    QVBoxLayout* menu_column_ = nullptr;
    int menu_offset_ = 0;
    SidebarLogo* logo_ = nullptr;
    QLabel* caption_ = nullptr;
    SidebarFooter* footer_ = nullptr;
    QWidget* system_view_ = nullptr;
    QWidget* system_frame_ = nullptr;
    SystemMeters* meters_ = nullptr;
    SidebarLinks* links_ = nullptr;

    Animation meter_cycle_{this, [this] { return meter_tick(); }, "sidebar_meters"};
};

}  // namespace kro::ui
