#pragma once

#include <QString>
#include <QWidget>

#include "changes/catalogue.h"
#include "ui/model/ui_model.h"

class QVBoxLayout;

namespace kro::ui {

// One page of the content area: a widget that owns its column layout. Page
// operations build into it; the content area shows one page at a time.
class PageView : public QWidget {
    Q_OBJECT

  public:
    explicit PageView(QWidget* parent);
    [[nodiscard]] QVBoxLayout* column() const { return column_; }
    // The language switched: every text of the page in place.
    virtual void relabel(Language lang);
    // What a page drawn anew would do again beyond the cards' states (they
    // follow the model themselves): the System Info page gathers again.
    virtual void renew();

  private:
    QVBoxLayout* column_;
};

// Builds one page of the catalogue: the header, then one card per option
// item, or the Security notice.
[[nodiscard]] PageView* build_option_page(QWidget* parent, Page page, UiModel& model);

// The Security page's two notice lines in a language.
struct SecurityNotice {
    QString first;
    QString second;
};
[[nodiscard]] SecurityNotice security_notice(Language lang);

}  // namespace kro::ui
