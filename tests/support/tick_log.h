#pragma once

#include <string>
#include <vector>

#include "ui/toolkit/animation.h"
#include "ui/toolkit/frame_clock.h"

namespace kro::test {

// Every tick any clock runs while it lives, by animation name.
struct TickLog {
    std::vector<std::string> names;
    TickLog() {
        ui::FrameClock::watch_ticks(
            [this](const ui::Animation& a, ui::FrameClock::Ms, ui::FrameClock::Ms) {
                names.emplace_back(a.name() != nullptr ? a.name() : "");
            });
    }
    ~TickLog() { ui::FrameClock::watch_ticks(nullptr); }
    TickLog(const TickLog&) = delete;
    TickLog& operator=(const TickLog&) = delete;
};

}  // namespace kro::test
