/*
 * Installs a Qt accessibility factory that maps the window's own widget classes to interfaces for
 * screen readers. describe compares the class name Qt asks about with each class's meta-object
 * name and returns a new interface, or null so Qt falls back to its own. Most interfaces derive
 * from LeafAccessible, which hides children so a card or menu entry is read as one item. They
 * route the press or toggle action to the widget's own method.
 */
#include "ui/window/accessibility.h"

#include <QAccessibleWidget>
#include <QLabel>

#include "ui/pages/option_card.h"
#include "ui/toolkit/focus_cue.h"
#include "ui/window/bottom_bar/notice_strip.h"
#include "ui/window/boxes/dialogs.h"
#include "ui/window/sidebar/menu_button.h"
#include "ui/window/sidebar/sidebar_links.h"
#include "ui/window/sidebar/system_meters.h"

namespace kro::ui {
namespace {

// A widget read as one item: what it holds inside is part of its name, not
// items of their own.
class LeafAccessible : public QAccessibleWidget {
  public:
    LeafAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
    // With no children, the labels inside the widget are not read as separate items; child,
    // childAt and indexOfChild all agree with that.
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

class CardAccessible final : public LeafAccessible {
  public:
    explicit CardAccessible(OptionCard* card) : LeafAccessible(card, QAccessible::CheckBox) {}

    [[nodiscard]] QString text(QAccessible::Text t) const override {
        // Title and description are read from the card on every query, not stored in the
        // interface.
        if (t == QAccessible::Name) return card()->title();
        if (t == QAccessible::Description) return card()->description();
        return LeafAccessible::text(t);
    }
    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State s = LeafAccessible::state();
        s.checkable = true;
        // Mirrors the card's on state at the moment of the query.
        s.checked = card()->state().on;
        return s;
    }
    [[nodiscard]] QStringList actionNames() const override {
        return QStringList{toggleAction()} + LeafAccessible::actionNames();
    }
    void doAction(const QString& name) override {
        // Press is taken as well as toggle, so a reader that only offers press still flips the
        // card.
        if (name == toggleAction() || name == pressAction()) {
            card()->toggle_click();
            return;
        }
        LeafAccessible::doAction(name);
    }

  private:
    // The cast holds because describe builds this interface only when the class name is
    // OptionCard's.
    [[nodiscard]] OptionCard* card() const { return static_cast<OptionCard*>(widget()); }
};

class MenuEntryAccessible final : public LeafAccessible {
  public:
    explicit MenuEntryAccessible(MenuButton* entry) : LeafAccessible(entry, QAccessible::PageTab) {}

    [[nodiscard]] QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return entry()->text_label()->text();
        return LeafAccessible::text(t);
    }
    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State s = LeafAccessible::state();
        s.selectable = true;
        s.selected = entry()->is_active();
        return s;
    }
    [[nodiscard]] QStringList actionNames() const override {
        return QStringList{pressAction()} + LeafAccessible::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            entry()->activate();
            return;
        }
        LeafAccessible::doAction(name);
    }

  private:
    [[nodiscard]] MenuButton* entry() const { return static_cast<MenuButton*>(widget()); }
};

class MeterAccessible final : public LeafAccessible {
  public:
    explicit MeterAccessible(MeterRow* row) : LeafAccessible(row, QAccessible::StaticText) {}
    [[nodiscard]] QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return static_cast<MeterRow*>(widget())->reading();
        return LeafAccessible::text(t);
    }
};

// A link drawn as a label: its text is its name.
class LinkAccessible final : public LeafAccessible {
  public:
    explicit LinkAccessible(LinkLabel* link) : LeafAccessible(link, QAccessible::Link) {}
    [[nodiscard]] QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return static_cast<LinkLabel*>(widget())->text();
        return LeafAccessible::text(t);
    }
};

template <typename T>
bool is(const QString& class_name) {
    // An exact name match: a subclass of T has its own class name and does not match here.
    return class_name == QLatin1String(T::staticMetaObject.className());
}

QAccessibleInterface* describe(const QString& class_name, QObject* object) {
    // Objects that are not widgets are left to Qt.
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (is<OptionCard>(class_name)) return new CardAccessible(static_cast<OptionCard*>(w));
    if (is<MenuButton>(class_name)) return new MenuEntryAccessible(static_cast<MenuButton*>(w));
    if (is<MeterRow>(class_name)) return new MeterAccessible(static_cast<MeterRow*>(w));
    if (is<LinkLabel>(class_name)) return new LinkAccessible(static_cast<LinkLabel*>(w));
    // Named by setAccessibleName where they are made.
    if (is<FocusSpot>(class_name)) return new LeafAccessible(w, QAccessible::Link);
    // A plain QAccessibleWidget keeps its children, so the text inside the alert stays readable.
    if (is<NoticeStrip>(class_name) || is<ResultBox>(class_name)) {
        return new QAccessibleWidget(w, QAccessible::AlertMessage);
    }
    // Null lets Qt use its own interface for every other class.
    return nullptr;
}

}  // namespace

void install_accessibility() {
    // The static's initialiser runs once per process, even with concurrent callers, so the factory
    // is never installed twice.
    static const bool installed = [] {
        QAccessible::installFactory(&describe);
        return true;
    }();
    (void)installed;
}

}  // namespace kro::ui
