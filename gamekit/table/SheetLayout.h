// What every table game's picture sheet shares, as plain numbers: the module font's cells
// and the card faces' rows. Plain data only, so the art generator can include it too.
#pragma once

#include <array>

namespace gk::sheet {

struct Point {
    int x;
    int y;
};

struct Size {
    int width;
    int height;
};

struct Rect {
    int x;
    int y;
    int width;
    int height;
};

// The modules' font: three rows of 12-pixel cells from (0, 481); its key is the pixel there.
inline constexpr Point kFontKeyPixel = {0, 481};
inline constexpr std::array<int, 3> kFontRows = {481, 495, 509};
inline constexpr int kFontCell = 12;
inline constexpr int kFontHeight = 13;

// Card faces: a row per suit from the top (spades, hearts, clubs, diamonds), ace to king.
inline constexpr Size kCard = {53, 73};
inline constexpr std::array<int, 4> kCardRows = {548, 621, 694, 767};
// The face in sheet row r (0..3) of value v (1 ace .. 13 king).
constexpr Point CardFace(int row, int value) {
    return {kCard.width * (value - 1), kCardRows[static_cast<unsigned>(row)]};
}

// The row of a card's suit; the cards number diamonds 0, hearts 1, clubs 2, spades 3.
constexpr int CardRowOfSuit(int suit) {
    constexpr int kRowOfSuit[4] = {3, 1, 2, 0};
    return kRowOfSuit[static_cast<unsigned>(suit) & 3u];
}

}  // namespace gk::sheet
