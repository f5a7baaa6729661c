// A module's hit map: one button id per cell of the table, 0 where no button is.
#pragma once

#include <cstdint>
#include <vector>

#include "assets/art/Canvas.h"

namespace paint {

struct HitArea {
    int id;         // 1..255
    art::Rect box;  // in table pixels
    bool oval;      // the ellipse inside the box rather than the box
};

struct HitMapSize {
    int width;  // in cells
    int height;
    int cellPixels;  // a cell stands for the table pixel at its top-left corner
};

// Cells top row first. Later areas lie over earlier ones. Throws std::invalid_argument for
// an id that does not fit a byte or a size that is not positive.
std::vector<std::uint8_t> PaintHitMap(const HitMapSize& size, const std::vector<HitArea>& areas);

}  // namespace paint
