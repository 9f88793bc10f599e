/*
 * Checks the palette's named colours against their hex spellings, and the conversions among Rgb,
 * hex strings, QColor and style sheet text, with colour_hex and parse_hex treated as a round trip.
 */
#include <gtest/gtest.h>

#include <regex>

#include "ui/style/palette.h"

namespace kro::ui {
namespace {

TEST(Palette, ConstantsHaveTheirValues) {
    const struct {
        Rgb colour;
        const char* hex;
    } table[] = {
        {BG, "#0d0f12"},          {SIDEBAR_BG, "#0a0c10"},    {CARD_BG, "#141618"},
        {CARD_HOVER, "#1a1d22"},  {ACCENT, "#4a90e2"},        {ACCENT_DIM, "#2a4a6a"},
        {ACCENT_GLOW, "#6bb0ff"}, {TEXT, "#e8eaee"},          {TEXT_DIM, "#404448"},
        {TEXT_MUTED, "#606468"},  {SEP_COLOR, "#1e2226"},     {TOGGLE_OFF, "#1e2226"},
        {ACTIVE_TINT, "#0d1418"}, {ACTIVE_BORDER, "#4a90e2"},
    };
    for (const auto& row : table) {
        EXPECT_EQ(colour_hex(row.colour), row.hex);
        EXPECT_EQ(parse_hex(row.hex), row.colour) << row.hex;
    }
}

TEST(Palette, ColourHexWritesTwoLowerCaseDigitsPerComponent) {
    const struct {
        int r, g, b;
        const char* hex;
    } table[] = {
        {10, 0, 255, "#0a00ff"},    {0, 0, 0, "#000000"},   {255, 255, 255, "#ffffff"},
        {171, 205, 239, "#abcdef"}, {1, 16, 15, "#01100f"}, {300, -4, 256, "#ff00ff"},
    };
    // The last row shows clamping per component: 300 and 256 are written as ff, and -4 as 00.
    for (const auto& row : table) {
        EXPECT_EQ(colour_hex(row.r, row.g, row.b), row.hex)
            << row.r << "," << row.g << "," << row.b;
    }
}

TEST(Palette, EveryComponentValueFormatsAsSixHexDigits) {
    const std::regex format("#[0-9a-f]{6}");
    for (int v = 0; v <= 255; ++v) {
        // All three components stay within 0 to 255 for every v; at v = 7 they are 7, 248 and 3.
        const std::string hex = colour_hex(v, 255 - v, v / 2);
        ASSERT_TRUE(std::regex_match(hex, format)) << hex;
        EXPECT_EQ(parse_hex(hex), (Rgb{v, 255 - v, v / 2}));
    }
}

TEST(Palette, ParseHexAcceptsUpperCaseAndRejectsMalformed) {
    EXPECT_EQ(parse_hex("#4A90E2"), ACCENT);
    // A missing '#', a non-hex digit or a short string each parse to the default Rgb rather than
    // to a partial colour.
    EXPECT_EQ(parse_hex("4a90e2"), (Rgb{}));
    EXPECT_EQ(parse_hex("#4a90g2"), (Rgb{}));
    EXPECT_EQ(parse_hex("#4a90e"), (Rgb{}));
}

TEST(Palette, QColorAndStyleSheetFormsAgree) {
    EXPECT_EQ(qcolor(ACCENT_DIM), QColor(0x2a, 0x4a, 0x6a));
    EXPECT_EQ(css(SIDEBAR_BG), QStringLiteral("#0a0c10"));
    // qcolor clamps the same way as colour_hex: -3 becomes 0 and 999 becomes 255.
    EXPECT_EQ(qcolor(Rgb{-3, 999, 7}), QColor(0, 255, 7));
}

}  // namespace
}  // namespace kro::ui
