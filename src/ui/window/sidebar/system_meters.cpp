/*
 * Builds the CPU and RAM meters as one column. For each meter it adds a caption/value row, then a
 * 4-px track holding an accent bar, each followed by a 5-px gap. show_values writes the text and
 * colour from meter_value and sizes the bars from meter_bar_width; reset returns to "--%" and
 * zero-width bars. Bars are children placed with setGeometry, not by a layout, so their width
 * changes only where this file sets it.
 */
#include "ui/window/sidebar/system_meters.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/style/fonts.h"
#include "ui/toolkit/surface.h"
#include "ui/window/sidebar/sidebar_instances.h"

namespace kro::ui {
namespace {

inline constexpr Rgb TRACK{0x13, 0x13, 0x18};
inline constexpr int BAR_HEIGHT = 4;
inline constexpr int ROW_GAP = 5;

QLabel* meter_label(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(ui_font(8));
    set_text_colour(l, TEXT_DIM);
    return l;
}

MeterRow* add_row(QVBoxLayout* column, QWidget* parent, const QString& caption) {
    auto* row = new MeterRow(parent, caption);
    column->addWidget(row);
    column->addSpacing(ROW_GAP);
    return row;
}

QWidget* add_track(QVBoxLayout* column, QWidget* parent, QWidget** bar) {
    auto* track = new QWidget(parent);
    fill_background(track, TRACK);
    track->setFixedHeight(BAR_HEIGHT);
    *bar = new QWidget(track);
    fill_background(*bar, ACCENT);
    (*bar)->setGeometry(0, 0, 0, BAR_HEIGHT);
    column->addWidget(track);
    column->addSpacing(ROW_GAP);
    return track;
}

void show_value(QLabel* label, const MeterValue& v) {
    label->setText(v.text);
    set_text_colour(label, v.colour);
}

}  // namespace

MeterRow::MeterRow(QWidget* parent, const QString& caption)
    : QWidget(parent),
      caption_(meter_label(this, caption)),
      value_(meter_label(this, QStringLiteral("--%"))) {
    fill_background(this, SYSTEM_BG);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addWidget(caption_);
    // The stretch pushes the value label to the right edge of the row.
    h->addStretch(1);
    h->addWidget(value_);
}

QString MeterRow::reading() const {
    // Worked example: caption "CPU" and value "23%" give "CPU 23%".
    return caption_->text() + QLatin1Char(' ') + value_->text();
}

SystemMeters::SystemMeters(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    cpu_row_ = add_row(column, this, QStringLiteral("CPU"));
    _cpu_lbl = cpu_row_->value_label();
    _cpu_bar_bg = add_track(column, this, &_cpu_bar);
    ram_row_ = add_row(column, this, QStringLiteral("RAM"));
    _ram_lbl = ram_row_->value_label();
    _ram_bar_bg = add_track(column, this, &_ram_bar);
}

void SystemMeters::reset() {
    for (QLabel* label : {_cpu_lbl, _ram_lbl}) {
        label->setText(QStringLiteral("--%"));
        set_text_colour(label, TEXT_DIM);
    }
    _cpu_bar->setGeometry(0, 0, 0, BAR_HEIGHT);
    _ram_bar->setGeometry(0, 0, 0, BAR_HEIGHT);
}

int SystemMeters::track_width() const {
    // A hidden track has no laid-out width, so 1 is returned. By the header's rule, that leaves
    // the bars at their present size.
    return _cpu_bar_bg->isVisible() ? _cpu_bar_bg->width() : 1;
}

void SystemMeters::show_values(double cpu, double ram) {
    show_value(_cpu_lbl, meter_value(cpu));
    show_value(_ram_lbl, meter_value(ram));
    // Both bars take the CPU track's width: both tracks span the block.
    const int bw = track_width();
    // A bar is resized only when meter_bar_width gives a width; otherwise it keeps its last width.
    if (const auto w = meter_bar_width(bw, cpu)) _cpu_bar->setGeometry(0, 0, *w, BAR_HEIGHT);
    if (const auto w = meter_bar_width(bw, ram)) _ram_bar->setGeometry(0, 0, *w, BAR_HEIGHT);
}

}  // namespace kro::ui
