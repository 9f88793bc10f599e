#include "ui/window/sidebar/meter_maths.h"

#include <algorithm>
#include <cmath>

namespace kro::ui {
namespace {

inline constexpr double ACCENT_ABOVE = 70.0;

// Round to nearest, an exact half to the even neighbour, whatever the
// library's fixed-point formatting does with halves.
long long round_half_even(double v) {
    const double down = std::floor(v);
    const double diff = v - down;
    if (diff > 0.5) return static_cast<long long>(down) + 1;
    if (diff < 0.5) return static_cast<long long>(down);
    const auto d = static_cast<long long>(down);
    return d % 2 == 0 ? d : d + 1;
}

}  // namespace

MeterValue meter_value(double percent) {
    return {QString::number(round_half_even(percent)) + QLatin1Char('%'),
            percent > ACCENT_ABOVE ? ACCENT : TEXT_DIM};
}

std::optional<int> meter_bar_width(int track_width, double percent) {
    if (track_width <= 5) return std::nullopt;
    return static_cast<int>(track_width * percent / 100.0);
}

}  // namespace kro::ui
