#pragma once

// Pure rules of the CPU and RAM meters: what a value looks like and how wide
// its bar is.

#include <QString>
#include <optional>

#include "ui/style/palette.h"
#include "ui/window/sidebar/load_source.h"

namespace kro::ui {

// One refresh every 2000 ms after the previous one has written its values;
// the CPU figure is the load between two readings 100 ms apart, taken on the
// window's clock without waiting in between.
inline constexpr int METER_REFRESH_MS = 2000;
inline constexpr int METER_SAMPLE_MS = 100;

struct MeterValue {
    QString text;
    Rgb colour;
    friend bool operator==(const MeterValue&, const MeterValue&) = default;
};

// The value with no decimals (an exact half goes to the even neighbour) and
// "%"; ACCENT when the unrounded value is above 70, otherwise TEXT_DIM:
// 70.0 → "70%" dim, 70.4 → "70%" accent.
[[nodiscard]] MeterValue meter_value(double percent);

// int(track · percent / 100) when the track is wider than 5 px; otherwise
// nullopt (the bar keeps its size: the track has not been laid out).
[[nodiscard]] std::optional<int> meter_bar_width(int track_width, double percent);

}  // namespace kro::ui
