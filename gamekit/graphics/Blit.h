// Copying a rectangle between 8-bit images (optionally leaving key-coloured source bytes
// out, or in one colour) and filling one; both stay within the destination's clip rectangle.
#pragma once

#include <cstdint>

#include "gamekit/graphics/ColourKey.h"
#include "gamekit/graphics/DibImage.h"

namespace gk {

// 1 when something was copied.
int Blit(const DibImage& source, DibImage& destination, int x, int y, int sourceX, int sourceY,
         int width, int height, int key = kOpaque);
// As Blit, every copied byte written as ink instead (a glyph drawn in one colour).
int BlitInk(const DibImage& source, DibImage& destination, int x, int y, int sourceX, int sourceY,
            int width, int height, int key, std::uint8_t ink);
// 1 when something was filled.
int Fill(DibImage& image, int x, int y, int width, int height, std::uint8_t colour);

}  // namespace gk
