#include "pages.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include "fonts.h"
#include "page_header.h"
#include "palette.h"
#include "surface.h"
#include "tick_loop.h"

namespace kro::ui {

namespace {

QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

void add_security_notice(QWidget* content, const QString& lang) {
    const SecurityNotice notice = security_notice(lang);
    auto* frame = new QWidget(content);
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
    static_cast<QVBoxLayout*>(content->layout())->addWidget(frame, 1);
}

}  // namespace

void clear_content(QWidget* main_content, QAbstractScrollArea* canvas) {
    QLayout* layout = main_content->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            for (TickLoop* loop : w->findChildren<TickLoop*>()) loop->stop();
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (canvas != nullptr) canvas->verticalScrollBar()->setValue(0);
}

SecurityNotice security_notice(const QString& lang) {
    if (is_turkish(lang.toStdString())) {
        return {
            QStringLiteral("Bu bölüm sistem güvenliği için devre dışı bırakıldı"),
            QStringLiteral(
                "Windows Defender ayarlarını Windows Güvenlik uygulamasından yönetebilirsiniz")};
    }
    return {QStringLiteral("This section has been disabled for system security"),
            QStringLiteral("You can manage Windows Defender settings from Windows Security app")};
}

void render_page(QWidget* main_content, Page page, const QString& lang, const CardHost& host) {
    const std::string l = lang.toStdString();
    create_page_header(main_content, text(page_title(page, l)), text(page_subtitle(page, l)));
    if (page == Page::antivirus) {
        add_security_notice(main_content, lang);
        return;
    }
    auto* layout = static_cast<QVBoxLayout*>(main_content->layout());
    for (const OptionItem& item : page_record(page).items) {
        const LocalItem local = local_item(item, l);
        layout->addWidget(new OptionCard(main_content, host, text(local.title),
                                         text(local.description), local.command));
    }
}

}  // namespace kro::ui
