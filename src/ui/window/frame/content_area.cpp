/*
 * Hosts one page at a time in a scroll area with no scroll bars. show_page drops the previous
 * page, adds the new one to main_content's top-aligned layout and returns to the top.
 * on_frame_configure keeps main_content as wide as the viewport and as tall as its contents. The
 * event filter runs it on viewport resizes and on main_content's layout requests, and the wheel
 * then only moves the hidden vertical bar.
 */
#include "ui/window/frame/content_area.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollBar>

#include "ui/style/palette.h"
#include "ui/toolkit/frame_clock.h"
#include "ui/toolkit/surface.h"

namespace kro::ui {
ContentArea::ContentArea(QWidget* parent) : QWidget(parent) {
    fill_background(this, BG);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    canvas_ = new QScrollArea(this);
    canvas_->setFrameShape(QFrame::NoFrame);
    canvas_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    canvas_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    canvas_->setWidgetResizable(false);
    canvas_->setFocusPolicy(Qt::NoFocus);
    canvas_->setCursor(Qt::PointingHandCursor);
    fill_background(canvas_, BG);
    fill_background(canvas_->viewport(), BG);
    row->addWidget(canvas_, 1);

    auto* spacer = new QWidget(this);
    spacer->setFixedWidth(SPACER_WIDTH);
    fill_background(spacer, BG);
    row->addWidget(spacer);

    main_content_ = new QWidget;
    fill_background(main_content_, BG);
    main_layout_ = new QVBoxLayout(main_content_);
    main_layout_->setContentsMargins(0, 0, 0, 0);
    main_layout_->setSpacing(0);
    main_layout_->setAlignment(Qt::AlignTop);
    canvas_->setWidget(main_content_);

    main_content_->installEventFilter(this);
    canvas_->viewport()->installEventFilter(this);
}

void ContentArea::on_frame_configure() {
    const int width = canvas_->viewport()->width();
    const int height = main_content_->hasHeightForWidth() ? main_content_->heightForWidth(width)
                                                          : main_content_->sizeHint().height();
    // Heights come from height-for-width when the layout offers it, else from the size hint. They
    // are clamped at 0 because an invalid hint reports -1.
    const QSize wanted(width, std::max(height, 0));
    if (main_content_->size() != wanted) main_content_->resize(wanted);
}

bool ContentArea::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if ((watched == canvas_->viewport() && type == QEvent::Resize) ||
        (watched == main_content_ && type == QEvent::LayoutRequest)) {
        // The base filter's result is passed back unchanged, so the event still reaches its
        // target.
        const bool handled = QWidget::eventFilter(watched, event);
        if (type == QEvent::LayoutRequest) {
            // Let the layout settle first, then size the frame to its contents.
            main_content_->layout()->activate();
        }
        on_frame_configure();
        return handled;
    }
    return QWidget::eventFilter(watched, event);
}

void ContentArea::show_page(QWidget* page) {
    clear_content();
    page_ = page;
    // The page joins main_content's layout, so its layout request makes the filter resize
    // main_content to fit it.
    main_layout_->addWidget(page);
    page->show();
    scroll_to_top();
}

void ContentArea::clear_content() {
    if (page_ != nullptr) {
        // FrameClock::retire is called for the page before it leaves the layout. The page is then
        // hidden and deleted with deleteLater, once control is back in the event loop rather than
        // during this call. With no page shown, this only scrolls to the top.
        FrameClock::of(this).retire(page_);
        main_layout_->removeWidget(page_);
        page_->hide();
        page_->deleteLater();
        page_ = nullptr;
    }
    scroll_to_top();
}

void ContentArea::scroll_units(int units) {
    if (units == 0) return;
    QScrollBar* bar = canvas_->verticalScrollBar();
    // Ten units make a full viewport: at 300 px a unit is 30. The scroll bar keeps the result
    // within its range.
    const int unit = canvas_->viewport()->height() / 10;
    bar->setValue(bar->value() + units * unit);
}

void ContentArea::scroll_to_top() {
    canvas_->verticalScrollBar()->setValue(0);
}

int ContentArea::scroll_position() const {
    return canvas_->verticalScrollBar()->value();
}

}  // namespace kro::ui
