#pragma once

#include <QString>

#include "catalogue.h"
#include "option_card.h"

class QAbstractScrollArea;
class QWidget;

namespace kro::ui {

// Empties the content area: every page widget goes, with its loops, and the
// view returns to the top. Widgets are deleted on the next turn of the event
// loop, so a rebuild may start from a click inside the page itself; their
// loops are stopped at once.
void clear_content(QWidget* main_content, QAbstractScrollArea* canvas);

// Draws one page of the catalogue into `main_content` (already cleared): the
// header, then one card per option item, or the Security notice.
void render_page(QWidget* main_content, Page page, const QString& lang, const CardHost& host);

// The Security page's two notice lines in a language.
struct SecurityNotice {
    QString first;
    QString second;
};
[[nodiscard]] SecurityNotice security_notice(const QString& lang);

}  // namespace kro::ui
