/*
 * Places a scroll area with no scroll bars beside a fixed spacer, and keeps main_content exactly
 * as wide as the viewport and as tall as its contents. The event filter reacts to two events,
 * viewport resizes and main_content's layout requests. Both lead to on_frame_configure, which sets
 * the size, so scrolling only moves the hidden vertical bar.
 */
#include "content_area.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollBar>

#include "palette.h"
#include "surface.h"

namespace kro::ui {
ContentArea::ContentArea(QWidget* parent) : QWidget(parent) {
    fill_background(this, BG);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    canvas = new QScrollArea(this);
    canvas->setFrameShape(QFrame::NoFrame);
    canvas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    canvas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not widget-resizable, so main_content's size comes only from on_frame_configure.
    canvas->setWidgetResizable(false);
    canvas->setFocusPolicy(Qt::NoFocus);
    canvas->setCursor(Qt::PointingHandCursor);
    fill_background(canvas, BG);
    fill_background(canvas->viewport(), BG);
    row->addWidget(canvas, 1);

    auto* spacer = new QWidget(this);
    spacer->setFixedWidth(SPACER_WIDTH);
    fill_background(spacer, BG);
    row->addWidget(spacer);

    main_content = new QWidget;
    fill_background(main_content, BG);
    main_layout = new QVBoxLayout(main_content);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);
    main_layout->setAlignment(Qt::AlignTop);
    canvas->setWidget(main_content);

    main_content->installEventFilter(this);
    canvas->viewport()->installEventFilter(this);
}

void ContentArea::on_frame_configure() {
    const int width = canvas->viewport()->width();
    // A layout with height-for-width, such as wrapping labels, gives the height for this exact
    // width. Otherwise the size hint's height is used, clamped at 0 because an invalid hint has
    // height -1.
    const int height = main_content->hasHeightForWidth() ? main_content->heightForWidth(width)
                                                         : main_content->sizeHint().height();
    const QSize wanted(width, std::max(height, 0));
    if (main_content->size() != wanted) main_content->resize(wanted);
}

bool ContentArea::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if ((watched == canvas->viewport() && type == QEvent::Resize) ||
        (watched == main_content && type == QEvent::LayoutRequest)) {
        // The base filter's answer is returned unchanged, so the resize or layout request still
        // reaches its target after the resize here.
        const bool handled = QWidget::eventFilter(watched, event);
        if (type == QEvent::LayoutRequest) {
            // Let the layout settle first, then size the frame to its contents.
            main_content->layout()->activate();
        }
        on_frame_configure();
        return handled;
    }
    return QWidget::eventFilter(watched, event);
}

void ContentArea::scroll_units(int units) {
    if (units == 0) return;
    QScrollBar* bar = canvas->verticalScrollBar();
    // A unit is a tenth of the viewport's height, rounded down: 450 px gives 45, so units = -3
    // moves up 135. The scroll bar clamps the value to its range, and a viewport under 10 px tall
    // gives a unit of 0.
    const int unit = canvas->viewport()->height() / 10;
    bar->setValue(bar->value() + units * unit);
}

void ContentArea::scroll_to_top() {
    canvas->verticalScrollBar()->setValue(0);
}

int ContentArea::scroll_position() const {
    return canvas->verticalScrollBar()->value();
}

}  // namespace kro::ui
