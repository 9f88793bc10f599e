#include "ui/pages/pages.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/pages/option_card.h"
#include "ui/pages/page_header.h"
#include "ui/style/fonts.h"
#include "ui/style/palette.h"
#include "ui/toolkit/qt_text.h"
#include "ui/toolkit/surface.h"

namespace kro::ui {

namespace {

void add_security_notice(PageView* page, Language lang) {
    const SecurityNotice notice = security_notice(lang);
    auto* frame = new QWidget(page);
    fill_background(frame, BG);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 50, 0, 50);
    column->setSpacing(0);
    auto* first = new QLabel(notice.first, frame);
    first->setFont(ui_font(12));
    set_text_colour(first, TEXT_MUTED);
    auto* second = new QLabel(notice.second, frame);
    second->setFont(ui_font(9));
    set_text_colour(second, TEXT_DIM);
    column->addWidget(first, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    column->addWidget(second, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    column->addStretch(1);
    page->column()->addWidget(frame, 1);
}

}  // namespace

PageView::PageView(QWidget* parent) : QWidget(parent), column_(new QVBoxLayout(this)) {
    fill_background(this, BG);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->setAlignment(Qt::AlignTop);
}

SecurityNotice security_notice(Language lang) {
    if (lang == Language::tr) {
        return {
            QStringLiteral("Bu bölüm sistem güvenliği için devre dışı bırakıldı"),
            QStringLiteral(
                "Windows Defender ayarlarını Windows Güvenlik uygulamasından yönetebilirsiniz")};
    }
    return {QStringLiteral("This section has been disabled for system security"),
            QStringLiteral("You can manage Windows Defender settings from Windows Security app")};
}

PageView* build_option_page(QWidget* parent, Page page, UiModel& model) {
    auto* view = new PageView(parent);
    const std::string_view l = model.lang();
    create_page_header(view, view->column(), to_qstring(page_title(page, l)),
                       to_qstring(page_subtitle(page, l)));
    if (page == Page::antivirus) {
        add_security_notice(view, model.language());
        return view;
    }
    for (const OptionItem& item : page_record(page).items) {
        const LocalItem local = local_item(item, l);
        view->column()->addWidget(new OptionCard(view, model, to_qstring(local.title),
                                                 to_qstring(local.description), local.command));
    }
    return view;
}

}  // namespace kro::ui
