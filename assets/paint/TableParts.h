// Pieces every card table's felt has: its grain, the wooden rack the chip buttons sit in
// (an empty slot at each chip's place, what a disabled chip shows), the console round the
// game buttons and the leather rail along the player's edge.
#pragma once

#include <span>

#include "assets/art/Canvas.h"

namespace paint {

// A fixed pseudo-random value in -1..1 for a pixel.
double Grain(int x, int y);

// The rack along the chip buttons' boxes, the first to the last.
void PaintChipRack(art::Canvas& table, std::span<const art::Rect> chips);
// The panel round a row of game buttons (the box from the first one's corner to the last's).
void PaintButtonConsole(art::Canvas& table, const art::Rect& buttons);
// From the row `top` to the table's foot.
void PaintRail(art::Canvas& table, int top);

}  // namespace paint
