#pragma once

#include <QLabel>
#include <QWidget>

#include "ui/window/sidebar/meter_maths.h"

namespace kro::ui {

// One meter's row: its caption at the left and its value at the right. For
// screen readers it is one piece of static text, "CPU 23%": a progress bar
// would be announced at every refresh.
class MeterRow final : public QWidget {
    Q_OBJECT
  public:
    MeterRow(QWidget* parent, const QString& caption);
    [[nodiscard]] QLabel* value_label() const { return value_; }
    // What the row reads: caption and value, "CPU 23%".
    [[nodiscard]] QString reading() const;

  private:
    QLabel* caption_;
    QLabel* value_;
};

// The CPU and RAM rows of the sidebar's system block: each a caption with
// its value ("--%" until the first refresh) and, below it, a 4-px track with
// its bar placed at (0, 0), width 0 until the first refresh that finds the
// track laid out.
class SystemMeters final : public QWidget {
    Q_OBJECT
  public:
    explicit SystemMeters(QWidget* parent);

    // Writes both values and their colours, then sizes both bars from the
    // CPU track's width — only when that track is laid out and wider than
    // 5 px; otherwise the bars keep their size.
    void show_values(double cpu, double ram);
    // Back to "--%" and empty bars, as rows drawn anew, until the next refresh.
    void reset();

    // The CPU track's width as laid out; 1 while the track is not on screen.
    [[nodiscard]] int track_width() const;

    [[nodiscard]] MeterRow* cpu_row() const { return cpu_row_; }
    [[nodiscard]] MeterRow* ram_row() const { return ram_row_; }
    [[nodiscard]] QLabel* cpu_label() const { return _cpu_lbl; }
    [[nodiscard]] QLabel* ram_label() const { return _ram_lbl; }
    [[nodiscard]] QWidget* cpu_track() const { return _cpu_bar_bg; }
    [[nodiscard]] QWidget* ram_track() const { return _ram_bar_bg; }
    [[nodiscard]] QWidget* cpu_bar() const { return _cpu_bar; }
    [[nodiscard]] QWidget* ram_bar() const { return _ram_bar; }

  private:
    MeterRow* cpu_row_ = nullptr;
    MeterRow* ram_row_ = nullptr;
    QLabel* _cpu_lbl = nullptr;
    QLabel* _ram_lbl = nullptr;
    QWidget* _cpu_bar_bg = nullptr;
    QWidget* _ram_bar_bg = nullptr;
    QWidget* _cpu_bar = nullptr;
    QWidget* _ram_bar = nullptr;
};

}  // namespace kro::ui
