#pragma once

#include <QObject>
#include <QPointer>
#include <optional>
#include <string_view>
#include <vector>

#include "changes/catalogue.h"
#include "ui/model/ui_model.h"
#include "ui/pages/pages.h"
#include "ui/pages/sysinfo_page.h"

class QWidget;

namespace kro::ui {

class ContentArea;
class OptionCard;

// Builds the pages of the catalogue into the content area, one at a time,
// and keeps the current one following the model: a language switch
// relabels it and an Undo (or a restored journal) renews it, both in place
// and back at the top; its cards follow the model themselves.
class PageHost final : public QObject {
    Q_OBJECT

  public:
    PageHost(ContentArea* content, UiModel& model, FactsSource facts);

    // Draws a page of the catalogue from nothing, at the top, and makes it
    // the current page. The keyboard's focus on the old page's card goes to
    // the new page's first card.
    void show_page(Page page);
    // Draws the page shown last again, from the top.
    void show_current_page();
    // Takes the page away (the content is empty until the next page).
    void clear_content();
    // Where the System Info pages drawn from now on get their facts.
    void set_facts_source(FactsSource facts) { facts_ = std::move(facts); }

    [[nodiscard]] std::optional<Page> current_page() const { return current_page_; }
    [[nodiscard]] PageView* page() const { return page_; }
    // The current page's cards, top to bottom.
    [[nodiscard]] std::vector<OptionCard*> page_cards() const;
    // The page's places on the keyboard's way: its cards.
    [[nodiscard]] std::vector<QWidget*> focus_places() const;

  private:
    void relabel(Language lang);
    void renew();

    ContentArea* content_;
    UiModel& model_;
    FactsSource facts_;
    std::optional<Page> current_page_;
    QPointer<PageView> page_;
};

// The page operations by their names in the catalogue ("show_actual",
// "show_sysinfo", …): which page each one draws.
[[nodiscard]] std::optional<Page> page_of_operation(std::string_view operation);

}  // namespace kro::ui
