#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

// Texts of the bottom bar and of the boxes that Apply and Undo open, in the
// language given ("TR" Turkish, anything else English).
namespace kro::ui {

enum class Operation { apply, undo };

struct ConfirmTexts {
    std::string window_title;
    std::string heading;
    std::string message;  // two lines
    std::string yes;
    std::string no;
    // A warning about the process's rights, shown before the question; empty
    // when there is none.
    std::string notice{};
};

struct ResultTexts {
    std::string window_title;
    std::string glyph;
    std::string text;
};

[[nodiscard]] std::string counter_text(std::size_t pending, std::string_view lang);
[[nodiscard]] ConfirmTexts confirm_texts(Operation op, std::size_t n, std::string_view lang);
// The bottom bar's note while commands run or wait.
[[nodiscard]] std::string running_text(std::size_t commands, std::string_view lang);
// The bottom bar's note while a command runs past its deadline: "DISM 2
// saattir çalışıyor" / "DISM has been running for 2 h" (whole hours from one
// hour on, minutes below). `action` is the tweak table's name.
[[nodiscard]] std::string overdue_text(std::string_view action,
                                       std::chrono::milliseconds running_for,
                                       std::string_view lang);
// A failed change whose command did not end in time, as the failure box lists it.
[[nodiscard]] std::string timed_out_title(std::string_view title, std::string_view lang);
// The question before the window closes while commands still wait to start.
[[nodiscard]] ConfirmTexts close_texts(std::size_t waiting, std::string_view lang);
[[nodiscard]] ResultTexts success_texts(Operation op, std::string_view lang);
// The box that lists the changes whose commands failed.
[[nodiscard]] ResultTexts failure_texts(Operation op, std::string_view lang);

// Top-left corner that centres a box of `box_w` × `box_h` on a window, with
// the division rounded down (towards minus infinity) also for negative spare room.
struct Point {
    int x;
    int y;
    friend bool operator==(const Point&, const Point&) = default;
};
[[nodiscard]] Point centred_on(int win_x, int win_y, int win_w, int win_h, int box_w, int box_h);

}  // namespace kro::ui
