/*
 * Formats Rgb colours as "#rrggbb" text and parses that form back. It also converts colours to
 * QColor and to style-sheet strings, clamping each component into 0..255 first.
 */
#include "ui/style/palette.h"

#include <algorithm>
#include <array>

namespace kro::ui {
namespace {

int clamp_component(int v) {
    return std::clamp(v, 0, 255);
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string colour_hex(int r, int g, int b) {
    static constexpr std::array<char, 16> digits{'0', '1', '2', '3', '4', '5', '6', '7',
                                                 '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    // Position 0 keeps the '#'. Each component then fills two slots, high nibble first: 10 gives
    // "0a" and 255 gives "ff".
    std::string out(7, '#');
    int pos = 1;
    for (const int v : {clamp_component(r), clamp_component(g), clamp_component(b)}) {
        out[pos++] = digits[v >> 4];
        out[pos++] = digits[v & 0xf];
    }
    return out;
}

std::string colour_hex(Rgb c) {
    return colour_hex(c.r, c.g, c.b);
}

Rgb parse_hex(std::string_view hex) {
    if (hex.size() != 7 || hex[0] != '#') return {};
    std::array<int, 3> v{};
    for (int i = 0; i < 3; ++i) {
        const int hi = hex_digit(hex[1 + 2 * i]);
        const int lo = hex_digit(hex[2 + 2 * i]);
        // A wrong length, a missing '#' or any non-hex digit returns a default Rgb, which is
        // black. "#1A2b3c" gives (26, 43, 60).
        if (hi < 0 || lo < 0) return {};
        v[i] = hi * 16 + lo;
    }
    return {v[0], v[1], v[2]};
}

QColor qcolor(Rgb c) {
    return QColor(clamp_component(c.r), clamp_component(c.g), clamp_component(c.b));
}

QString css(Rgb c) {
    return QString::fromStdString(colour_hex(c));
}

}  // namespace kro::ui
