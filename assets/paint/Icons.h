// The modules' pointer and the casino's icon, as RGBA pictures of any size.
#pragma once

#include <vector>

#include "assets/art/Png.h"

namespace paint {

struct Picture {
    int width;
    int height;
    std::vector<art::Rgba> pixels;
};

struct Cursor {
    Picture picture;
    int hotX;  // the finger's tip
    int hotY;
};

// Both throw std::invalid_argument for a size that is not positive.
// A white pointing hand with a black outline, drawn at 32 × 32 and scaled.
Cursor PaintCursor(int size);
// An ace of spades over a red chip.
Picture PaintIcon(int size);
// A fanned poker hand, a royal flush in hearts, over a blue chip.
Picture PaintPokerIcon(int size);
// A poker machine's screen with a held card, and a gold coin at its slot.
Picture PaintMachineIcon(int size);
// A banknote behind a stack of gold coins, for the cashier.
Picture PaintCashierIcon(int size);

}  // namespace paint
