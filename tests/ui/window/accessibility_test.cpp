/*
 * Checks that the main window and its boxes give screen readers the right accessible role, name,
 * description and state through QAccessible. The fixture opens the window with a rights setup
 * whose first flag is false, under which the notice strip and its restart link are expected. A
 * table pairs each control with functions that fetch its widget and its expected texts. Each row
 * is checked for role, a non-empty name, the description when one is given, reachability from the
 * window's accessible tree, and focusability when the widget takes focus. Further tests drive a
 * card and a menu entry through accessible actions and check the confirm and result boxes.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <functional>
#include <memory>

#include "main_window_fixture.h"
#include "recording_runner.h"
#include "ui/pages/option_card.h"
#include "ui/toolkit/flat_button.h"
#include "ui/toolkit/focus_cue.h"
#include "ui/window/bottom_bar/action_bar.h"
#include "ui/window/bottom_bar/notice_strip.h"
#include "ui/window/boxes/dialogs.h"
#include "ui/window/kro_optimizer.h"
#include "ui/window/sidebar/sidebar.h"
#include "ui/window/sidebar/sidebar_links.h"
#include "ui/window/sidebar/system_meters.h"
#include "ui/window/title_bar/title_bar.h"
#include "ui/window/title_bar/title_canvas.h"
#include "ui_testing.h"

namespace kro::ui {
namespace {

using kro::test::close_all_boxes;
using kro::test::flush_deletes;

// Whether `target` is reachable from `root` through the children of the tree
// a screen reader walks.
bool in_tree(QAccessibleInterface* root, const QObject* target, int depth = 0) {
    // The depth cap of 40 ends the walk with false, so a tree that leads back into itself cannot
    // recurse forever.
    if (root == nullptr || depth > 40) return false;
    if (root->object() == target) return true;
    for (int i = 0; i < root->childCount(); ++i) {
        if (in_tree(root->child(i), target, depth + 1)) return true;
    }
    return false;
}

class Accessibility : public test::MainWindowFixture<> {
  protected:
    void SetUp() override {
        test::WindowOptions options;
        options.setup.rights = {false, R"(PC\ayse)", R"(PC\ayse)"};
        // Restarter stub that reports false.
        options.setup.restarter = [] { return false; };
        open_window(std::move(options));
    }
};

// One row of the table; the widget and texts are functions of the window, so they are read only
// when the row is checked.
struct Expected {
    const char* what;
    std::function<QWidget*(KROOptimizer&)> widget;
    QAccessible::Role role;
    std::function<QString(KROOptimizer&)> name;
    std::function<QString(KROOptimizer&)> description;  // empty: not checked
};

TEST_F(Accessibility, EveryControlOfTheWindowSaysWhatItIsInTheTree) {
    // Fixed meter readings make the names known: 23.2 is shown as CPU 23% and 41.0 as RAM 41%.
    w->sidebar()->_update_sys(23.2, 41.0);
    // The first card of the shown page, used both to find the widget and to read its own labels as
    // the expected name and description.
    const auto card = [](KROOptimizer& k) { return k.page_cards().front(); };
    const Expected table[] = {
        {"card", card, QAccessible::CheckBox,
         [&](KROOptimizer& k) { return card(k)->title_label()->text(); },
         [&](KROOptimizer& k) { return card(k)->description_label()->text(); }},
        {"menu entry",
         [](KROOptimizer& k) { return k.sidebar()->button(Page::services); },
         QAccessible::PageTab,
         [](KROOptimizer& k) { return k.sidebar()->button(Page::services)->text_label()->text(); },
         {}},
        {"CPU meter",
         [](KROOptimizer& k) { return k.sidebar()->meters()->cpu_row(); },
         QAccessible::StaticText,
         [](KROOptimizer&) { return QStringLiteral("CPU 23%"); },
         {}},
        {"RAM meter",
         [](KROOptimizer& k) { return k.sidebar()->meters()->ram_row(); },
         QAccessible::StaticText,
         [](KROOptimizer&) { return QStringLiteral("RAM 41%"); },
         {}},
        {"Apply",
         [](KROOptimizer& k) { return k.action_bar()->apply_btn(); },
         QAccessible::Button,
         [](KROOptimizer&) { return QStringLiteral("✓ Uygula"); },
         {}},
        {"Undo",
         [](KROOptimizer& k) { return k.action_bar()->undo_btn(); },
         QAccessible::Button,
         [](KROOptimizer&) { return QStringLiteral("⟲ Geri Al"); },
         {}},
        {"TR/EN", [](KROOptimizer& k) { return k.title_bar()->lang_button(); }, QAccessible::Button,
         [](KROOptimizer&) { return QStringLiteral("TR"); },
         [](KROOptimizer&) { return QStringLiteral("Dili değiştir"); }},
        {"close",
         [](KROOptimizer& k) { return k.title_bar()->close_button(); },
         QAccessible::Button,
         [](KROOptimizer&) { return QStringLiteral("Kapat"); },
         {}},
        {"title source link",
         [](KROOptimizer& k) { return k.title_bar()->title_canvas()->source_link(); },
         QAccessible::Link,
         [](KROOptimizer&) { return QStringLiteral("GitHub"); },
         {}},
        {"title chat link",
         [](KROOptimizer& k) { return k.title_bar()->title_canvas()->chat_link(); },
         QAccessible::Link,
         [](KROOptimizer&) { return QStringLiteral("Discord"); },
         {}},
        {"sidebar source link",
         [](KROOptimizer& k) { return k.sidebar()->links()->source_link(); },
         QAccessible::Link,
         [](KROOptimizer&) { return QStringLiteral("\u2b21 GitHub"); },
         {}},
        {"sidebar chat link",
         [](KROOptimizer& k) { return k.sidebar()->links()->chat_link(); },
         QAccessible::Link,
         [](KROOptimizer&) { return QStringLiteral("\u25c8 Discord"); },
         {}},
        {"rights notice",
         [](KROOptimizer& k) { return k.notice_strip(); },
         QAccessible::AlertMessage,
         [](KROOptimizer& k) { return k.notice_strip()->full_text(); },
         {}},
        {"restart link",
         [](KROOptimizer& k) { return k.notice_strip()->restart_link(); },
         QAccessible::Button,
         [](KROOptimizer& k) { return k.notice_strip()->restart_link()->text(); },
         {}},
    };
    // Root from which in_tree looks for each control.
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(w.data());
    ASSERT_NE(root, nullptr);
    for (const Expected& e : table) {
        SCOPED_TRACE(e.what);
        QWidget* widget = e.widget(*w);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), e.role);
        EXPECT_EQ(iface->text(QAccessible::Name), e.name(*w));
        // Catches rows whose expected name is empty too, which the equality check alone would
        // pass.
        EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty());
        if (e.description) {
            EXPECT_EQ(iface->text(QAccessible::Description), e.description(*w));
        }
        EXPECT_TRUE(in_tree(root, widget)) << "reachable from the window";
        // Only controls that take focus have to say they are focusable.
        if (widget->focusPolicy() != Qt::NoFocus) {
            EXPECT_TRUE(iface->state().focusable);
        }
    }
}

TEST_F(Accessibility, CardsTellTheirCheckedStateAndMenuEntriesTheirSelection) {
    OptionCard* card = w->page_cards().front();
    QAccessibleInterface* c = QAccessible::queryAccessibleInterface(card);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->state().checkable);
    EXPECT_FALSE(c->state().checked);
    EXPECT_EQ(c->childCount(), 0) << "one item: its labels are its name and description";
    // A mouse-style toggle must show in the accessible checked state.
    card->toggle_click();
    EXPECT_TRUE(c->state().checked);
    ASSERT_NE(c->actionInterface(), nullptr);
    // Toggling through the action interface switches the card back off, as a screen reader would.
    c->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(card->state().on) << "a screen reader can switch it";

    MenuButton* entry = w->sidebar()->button(Page::privacy);
    QAccessibleInterface* m = QAccessible::queryAccessibleInterface(entry);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->state().selectable);
    EXPECT_FALSE(m->state().selected);
    // Pressing the entry through its action interface opens its page and marks the entry selected.
    m->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(w->current_page(), Page::privacy);
    EXPECT_TRUE(m->state().selected);
}

TEST_F(Accessibility, BoxesAreADialogWithItsMessageAndAlertsForResults) {
    w->page_cards().front()->toggle_click();
    // Applying one switched card opens the confirm box, whose description must name one change and
    // repeat its rights warning.
    QTest::mouseClick(w->action_bar()->apply_btn(), Qt::LeftButton);
    auto* confirm = kro::test::top_level<ConfirmBox>("confirm_box");
    ASSERT_NE(confirm, nullptr);
    QAccessibleInterface* c = QAccessible::queryAccessibleInterface(confirm);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->role(), QAccessible::Dialog);
    EXPECT_FALSE(c->text(QAccessible::Name).isEmpty());
    EXPECT_TRUE(c->text(QAccessible::Description).contains(QStringLiteral("1 değişiklik")));
    const auto* warning = confirm->findChild<QLabel*>("notice_line");
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(c->text(QAccessible::Description).contains(warning->text()))
        << "with the rights warning it shows";
    QAccessibleInterface* yes = QAccessible::queryAccessibleInterface(confirm->yes_button());
    EXPECT_EQ(yes->role(), QAccessible::Button);
    // Yes is the box's default button and must say so.
    EXPECT_TRUE(yes->state().defaultButton);
    confirm->close();
    flush_deletes();

    const ResultTexts texts{"Hata", "✕", "Bazı değişiklikler uygulanamadı:"};
    // Built directly, without an apply; its failed titles become its description, one per line.
    QPointer<ResultBox> failure = ResultBox::failure(w.data(), texts, {"Cortana"});
    QAccessibleInterface* f = QAccessible::queryAccessibleInterface(failure.data());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->role(), QAccessible::AlertMessage);
    EXPECT_EQ(f->text(QAccessible::Name), QStringLiteral("Bazı değişiklikler uygulanamadı:"));
    EXPECT_EQ(f->text(QAccessible::Description), QStringLiteral("Cortana"));
    // Setting new titles later changes the description it reports.
    failure->set_failed_titles({"Cortana", "Aero Shake"});
    EXPECT_EQ(f->text(QAccessible::Description), QStringLiteral("Cortana\nAero Shake"));
}

}  // namespace
}  // namespace kro::ui
