// The module's cursor (resource 106) and icon (resource 133), as RGBA pictures.
#pragma once

#include <vector>

#include "art/Png.h"

namespace bjart {

struct Picture {
    int width;
    int height;
    std::vector<art::Rgba> pixels;
};

inline constexpr int kCursorSize = 32;
// The finger's tip.
inline constexpr int kCursorHotX = 14;
inline constexpr int kCursorHotY = 1;

// A white pointing hand with a black outline.
Picture PaintCursor();
// An ace of spades over a red chip.
Picture PaintIcon(int size);

}  // namespace bjart
