#pragma once

#include <QMouseEvent>
#include <QUrl>
#include <functional>

namespace kro::ui {

// What the title bar needs from the window it sits in.
struct TitleHooks {
    std::function<bool()> running;                       // the window's _running
    std::function<void(const QMouseEvent&)> start_drag;  // press: remember the pointer
    std::function<void(const QMouseEvent&)> on_drag;     // motion: move the window
    std::function<void(const QUrl&)> open_link;
    std::function<void()> safe_close;
    std::function<void()> toggle_lang;
};

}  // namespace kro::ui
