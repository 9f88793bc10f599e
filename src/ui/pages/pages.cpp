/*
 * Builds the catalogue's option pages: each is a PageView whose column takes a header, then one
 * OptionCard per item of the page's record, or, for the antivirus page, a two-line notice instead
 * of cards. Texts are looked up by language code when the page is built. relabel looks them up
 * again and sets them on the same widgets, matching cards to items by index, so nothing is rebuilt
 * on a language switch. PageView itself only sets up the zero-margin, top-aligned column and
 * leaves relabel and renew empty.
 */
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

// An option page: the header, then a card per option item, or the Security
// notice. Its texts follow the language in place.
class OptionPage final : public PageView {
  public:
    OptionPage(QWidget* parent, Page page, UiModel& model);
    void relabel(Language lang) override;

  private:
    void add_security_notice(Language lang);

    Page page_;
    PageHeader header_;
    std::vector<OptionCard*> cards_;  // in the order of the page's items
    QLabel* notice_first_ = nullptr;
    QLabel* notice_second_ = nullptr;
};

OptionPage::OptionPage(QWidget* parent, Page page, UiModel& model) : PageView(parent), page_(page) {
    // The constructor works from the model's language code, while relabel turns a Language into a
    // code with lang_code, so both look up the same texts.
    const std::string_view l = model.lang();
    header_ = create_page_header(this, column(), to_qstring(page_title(page, l)),
                                 to_qstring(page_subtitle(page, l)));
    // The antivirus page gets the notice and no cards, so cards_ stays empty and later relabels
    // only touch the header and the notice labels.
    if (page == Page::antivirus) {
        add_security_notice(model.language());
        return;
    }
    for (const OptionItem& item : page_record(page).items) {
        const LocalItem local = local_item(item, l);
        auto* card = new OptionCard(this, model, to_qstring(local.title),
                                    to_qstring(local.description), local.command);
        cards_.push_back(card);
        column()->addWidget(card);
    }
}

void OptionPage::relabel(Language lang) {
    const std::string_view l = lang_code(lang);
    header_.set_texts(to_qstring(page_title(page_, l)), to_qstring(page_subtitle(page_, l)));
    const auto items = page_record(page_).items;
    // Bounded by both sizes because cards_[i] was built from items[i]; if the lengths differ, the
    // extra entries are left untouched.
    for (std::size_t i = 0; i < cards_.size() && i < items.size(); ++i) {
        const LocalItem local = local_item(items[i], l);
        cards_[i]->set_texts(to_qstring(local.title), to_qstring(local.description));
    }
    // Non-null only on the page that built the notice.
    if (notice_first_ != nullptr) {
        const SecurityNotice notice = security_notice(lang);
        notice_first_->setText(notice.first);
        notice_second_->setText(notice.second);
    }
}

void OptionPage::add_security_notice(Language lang) {
    PageView* page = this;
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
    // Stretch 1 lets the frame take the page's spare height, and the trailing stretch inside it
    // keeps both lines up under the 50 px top margin.
    page->column()->addWidget(frame, 1);
    notice_first_ = first;
    notice_second_ = second;
}

}  // namespace

PageView::PageView(QWidget* parent) : QWidget(parent), column_(new QVBoxLayout(this)) {
    fill_background(this, BG);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // Top alignment packs the header and cards at the top instead of spreading them over the
    // page's height.
    column_->setAlignment(Qt::AlignTop);
}

SecurityNotice security_notice(Language lang) {
    // Any language other than tr gets the English lines.
    if (lang == Language::tr) {
        return {
            QStringLiteral("Bu bölüm sistem güvenliği için devre dışı bırakıldı"),
            QStringLiteral(
                "Windows Defender ayarlarını Windows Güvenlik uygulamasından yönetebilirsiniz")};
    }
    return {QStringLiteral("This section has been disabled for system security"),
            QStringLiteral("You can manage Windows Defender settings from Windows Security app")};
}

void PageView::relabel(Language) {}

void PageView::renew() {}

PageView* build_option_page(QWidget* parent, Page page, UiModel& model) {
    return new OptionPage(parent, page, model);
}

}  // namespace kro::ui
