/*
 * Builds the sidebar's column and lays it out by hand. create_menu builds the header, a menu view
 * holding one MenuButton per menu entry in a shared MenuGroup, the footer and the system block;
 * place then sizes them, giving the menu view what the header and bottom group leave, with
 * menu_offset_ shifting the list inside it. Menu presses and focus reach pageRequested and
 * show_entry, and a language change relabels the buttons, footer and meters. meter_tick alternates
 * between taking a first CPU reading and, 100 ms later, writing the CPU and memory figures. It
 * returns the delay to its next run, or nullopt to end the cycle.
 */
#include "ui/window/sidebar/sidebar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "ui/style/fonts.h"
#include "ui/toolkit/frame_clock.h"
#include "ui/toolkit/qt_text.h"
#include "ui/toolkit/surface.h"
#include "ui/window/sidebar/sidebar_footer.h"
#include "ui/window/sidebar/sidebar_instances.h"
#include "ui/window/sidebar/sidebar_links.h"
#include "ui/window/sidebar/sidebar_logo.h"
#include "ui/window/sidebar/system_meters.h"

namespace kro::ui {
namespace {

inline constexpr int LOGO_FRAME_HEIGHT = 80;
inline constexpr int LOGO_FRAME_ABOVE = 10;
inline constexpr int FOOTER_BELOW = 2;
inline constexpr Rgb LINKS_SEPARATOR{0x1a, 0x1a, 0x22};

QWidget* line(QWidget* parent, Rgb colour) {
    auto* w = new QWidget(parent);
    fill_background(w, colour);
    w->setFixedHeight(1);
    return w;
}

}  // namespace

Sidebar::Sidebar(QWidget* parent, UiModel& model, std::unique_ptr<LoadSource> load)
    : QWidget(parent), model_(model), load_(std::move(load)) {
    setFixedWidth(SIDEBAR_WIDTH);
    fill_background(this, SIDEBAR_BG);
    // After a pause the meters read the machine again at once.
    meter_cycle_.set_refresh(true);
    create_menu();
    connect(&model_, &UiModel::languageChanged, this, &Sidebar::relabel);
}

Sidebar::~Sidebar() = default;

void Sidebar::create_menu() {
    body_ = new QWidget(this);

    top_ = new QWidget(body_);
    head_ = new QWidget(top_);
    auto* head_column = new QVBoxLayout(head_);
    head_column->setContentsMargins(0, 0, 0, 0);
    head_column->setSpacing(0);

    auto* logo_frame = new QWidget(head_);
    logo_frame->setFixedHeight(LOGO_FRAME_HEIGHT);
    logo_ = new SidebarLogo(logo_frame);
    // Centres the logo across the full sidebar width.
    logo_->move((SIDEBAR_WIDTH - logo_->width()) / 2, 0);
    head_column->addSpacing(LOGO_FRAME_ABOVE);
    head_column->addWidget(logo_frame);

    caption_ = new QLabel(QStringLiteral("MENU"), head_);
    caption_->setTextFormat(Qt::PlainText);
    caption_->setFont(ui_font(8, true));
    set_text_colour(caption_, TEXT_DIM);
    caption_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    caption_->setContentsMargins(20, 20, 20, 5);
    head_column->addWidget(caption_);

    auto* separator_row = new QHBoxLayout;
    separator_row->setContentsMargins(18, 0, 18, 0);
    separator_row->addWidget(line(head_, ACCENT_DIM));
    head_column->addLayout(separator_row);
    head_column->addSpacing(10);

    // The entries sit in a view of their own: where the column is too short
    // for all of them, they scroll in it and nothing else moves.
    menu_view_ = new QWidget(top_);
    menu_list_ = new QWidget(menu_view_);
    menu_column_ = new QVBoxLayout(menu_list_);
    menu_column_->setContentsMargins(0, 0, 0, 0);
    menu_column_->setSpacing(0);

    // The group is reset before the buttons are added, so its list holds this build's buttons
    // only, in menu order, and none is active.
    group_._active_btn = nullptr;
    group_._all_btns.clear();
    for (const MenuEntry& e : menu_items(model_.lang())) {
        create_modern_menu_button(to_qstring(e.icon), to_qstring(e.label), e.page);
    }

    footer_ = new SidebarFooter(body_, footer_notice(model_.language()));
    build_system_block(body_);

    place();
    body_->show();
    if (running_) logo_->start();
    footer_->start();
}

void Sidebar::create_modern_menu_button(const QString& icon, const QString& label, Page page) {
    auto* b = new MenuButton(menu_list_, group_, icon, label, page);
    // A press on an entry is forwarded as pageRequested with that entry's page; focus on it
    // scrolls it into view through show_entry.
    connect(b, &MenuButton::activated, this, &Sidebar::pageRequested);
    connect(b, &MenuButton::focused, this, &Sidebar::show_entry);
    menu_column_->addWidget(b);
    group_._all_btns.push_back(b);
}

void Sidebar::build_system_block(QWidget* body) {
    system_view_ = new QWidget(body);
    system_frame_ = new QWidget(system_view_);
    fill_background(system_frame_, SYSTEM_BG);
    auto* column = new QVBoxLayout(system_frame_);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(0);

    column->addWidget(line(system_frame_, SEP_COLOR));
    column->addSpacing(10);

    meters_ = new SystemMeters(system_frame_);
    column->addWidget(meters_);
    // The rows exist: the cycle starts now.
    first_reading_.reset();
    meter_cycle_.start();

    column->addSpacing(8);
    column->addWidget(line(system_frame_, LINKS_SEPARATOR));
    column->addSpacing(4);

    links_ = new SidebarLinks(system_frame_);
    column->addSpacing(4);
    column->addWidget(links_, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    connect(links_, &SidebarLinks::linkActivated, this, &Sidebar::linkActivated);
}

void Sidebar::relabel(Language lang) {
    // Buttons are found by their page, not their position, so an entry with no button is skipped.
    for (const MenuEntry& e : menu_items(lang_code(lang))) {
        if (MenuButton* b = button(e.page)) b->set_label(to_qstring(e.label));
    }
    logo_->restart_phase();
    footer_->set_notice(footer_notice(lang));
    meters_->reset();
    // A cycle that ended after a failed reading starts again, reading at once.
    if (!meter_cycle_.is_armed()) {
        first_reading_.reset();
        meter_cycle_.start();
    }
}

void Sidebar::stop() {
    running_ = false;
    if (logo_ != nullptr) logo_->stop();
}

void Sidebar::activate(Page page) {
    if (MenuButton* b = button(page)) b->activate();
}

void Sidebar::show_entry(Page page) {
    const MenuButton* b = button(page);
    if (b == nullptr) return;
    // Example: a button at y 120, 30 px high, in a 100 px view at offset 0 ends at 150, beyond
    // 100, so the offset becomes 50; place then clamps it.
    const int top = b->y();
    const int bottom = top + b->height();
    if (top < menu_offset_) {
        menu_offset_ = top;
    } else if (bottom > menu_offset_ + menu_view_->height()) {
        menu_offset_ = bottom - menu_view_->height();
    } else {
        return;
    }
    place();
}

MenuButton* Sidebar::button(Page page) const {
    const auto it = std::find_if(group_._all_btns.begin(), group_._all_btns.end(),
                                 [page](const MenuButton* b) { return b->page() == page; });
    return it == group_._all_btns.end() ? nullptr : *it;
}

int Sidebar::top_group_height() const {
    return head_->sizeHint().height() + menu_list_->sizeHint().height();
}

int Sidebar::bottom_group_height() const {
    return system_frame_->sizeHint().height() + FOOTER_CANVAS_HEIGHT + FOOTER_BELOW;
}

bool Sidebar::menu_scrolls() const {
    return menu_view_->height() < menu_list_->height();
}

bool Sidebar::scroll_menu(int units) {
    if (!menu_scrolls()) return false;
    const std::vector<MenuButton*>& buttons = group_._all_btns;
    // One unit is the height of the first button; place clamps the result, so scrolling past
    // either end stops there. Example: 3 units with 30 px buttons move the list by 90 px.
    const int step = buttons.empty() ? 0 : buttons.front()->height();
    menu_offset_ += units * step;
    place();
    return true;
}

std::vector<QWidget*> Sidebar::focus_places() const {
    std::vector<QWidget*> places;
    if (!group_._all_btns.empty()) {
        // The menu counts as one place on the keyboard's way: the active button, or the first one
        // before any has been activated.
        places.push_back(group_._active_btn != nullptr ? group_._active_btn
                                                       : group_._all_btns.front());
    }
    places.push_back(links_->source_link());
    places.push_back(links_->chat_link());
    return places;
}

QWidget* Sidebar::menu_place_of(const QWidget* focused) const {
    const auto& all = group_._all_btns;
    if (std::find(all.begin(), all.end(), focused) == all.end()) return nullptr;
    return focus_places().front();
}

bool Sidebar::over_menu(QPoint global) const {
    // The test uses the view, not the list, so entries scrolled out of sight do not count.
    return menu_view_->rect().contains(menu_view_->mapFromGlobal(global));
}

QSize Sidebar::sizeHint() const {
    return {SIDEBAR_WIDTH, top_group_height() + bottom_group_height()};
}

void Sidebar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void Sidebar::place() {
    if (body_ == nullptr) return;
    const int w = width();
    const int h = height();
    body_->setGeometry(0, 0, w, h);
    // Short of room the menu entries give theirs up first (they scroll), the
    // logo and caption above them never.
    const int head_h = head_->sizeHint().height();
    const int list_h = menu_list_->sizeHint().height();
    // Example: a height of 600, a bottom group of 200 and a head of 150 leave 250; a list of 400
    // gets 250 and scrolls, a list of 200 gets all 200. When there is no room, the result is
    // clamped to 0.
    const int menu_h = std::clamp(h - bottom_group_height() - head_h, 0, list_h);
    const int top_h = head_h + menu_h;
    top_->setGeometry(0, 0, w, top_h);
    head_->setGeometry(0, 0, w, head_h);
    menu_view_->setGeometry(0, head_h, w, menu_h);
    // Keeps the offset in range after a resize; list_h − menu_h is never negative, because menu_h
    // is at most list_h.
    menu_offset_ = std::clamp(menu_offset_, 0, list_h - menu_h);
    menu_list_->setGeometry(0, -menu_offset_, w, list_h);
    // The footer sits FOOTER_BELOW above the bottom edge, but never rises into the top group.
    const int footer_y = std::max(top_h, h - FOOTER_BELOW - FOOTER_CANVAS_HEIGHT);
    footer_->move((w - footer_->width()) / 2, footer_y);
    // The system block sits on the footer; short of room it keeps its top
    // and loses its lower items.
    const int natural = system_frame_->sizeHint().height();
    // Example: footer_y 520, top_h 350 and a natural height of 200 give 170, so the view spans 350
    // to 520 and clips the frame's lowest 30 px.
    const int shown = std::clamp(footer_y - top_h, 0, natural);
    system_view_->setGeometry(0, footer_y - shown, w, shown);
    system_frame_->setGeometry(0, 0, w, natural);
}

void Sidebar::_update_sys(double cpu, double ram) {
    if (meters_ != nullptr) meters_->show_values(cpu, ram);
}

std::optional<int> Sidebar::meter_tick() {
    // Two ticks per refresh: the first CPU reading, then 100 ms later the
    // second one, the memory figure and the writing. Nothing waits.
    const FrameClock::Ms now = FrameClock::of(this).now();
    if (!first_reading_) {
        first_reading_ = load_->cpu_times();
        // A failed first reading leaves first_reading_ empty, so a restarted cycle reads again
        // from the start.
        if (!first_reading_) return std::nullopt;
        first_reading_at_ = now;
        return METER_SAMPLE_MS;
    }
    // Due times follow due times: after a stall the second tick can fall in
    // the very frame that ran the first one late, and two readings taken
    // together measure nothing. The second waits for 100 ms of real distance.
    if (const FrameClock::Ms apart = now - first_reading_at_; apart < METER_SAMPLE_MS) {
        // Example: a first reading at 1000 ms and a tick at 1040 ms make this tick wait 60 ms
        // more.
        return static_cast<int>(METER_SAMPLE_MS - apart);
    }
    // The exchange empties first_reading_ before the second reading, so the next tick starts a new
    // pair even when the second reading or the memory figure fails.
    const CpuReading earlier = *std::exchange(first_reading_, std::nullopt);
    const std::optional<CpuReading> later = load_->cpu_times();
    if (!later) return std::nullopt;
    const std::optional<double> ram = load_->memory_percent();
    if (!ram) return std::nullopt;
    _update_sys(kro::platform::cpu_busy_percent(earlier, *later), *ram);
    return METER_REFRESH_MS;
}

}  // namespace kro::ui
