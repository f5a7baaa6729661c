// Copying a rectangle between 8-bit images (optionally leaving key-coloured source bytes
// out) and filling one; both stay within the destination's clip rectangle.
#pragma once

#include <cstdint>

#include "gamekit/graphics/ColourKey.h"
#include "gamekit/graphics/DibImage.h"

namespace gk {

// 1 when something was copied.
int Blit(const DibImage& source, DibImage& destination, int x, int y, int sourceX, int sourceY,
         int width, int height, int key = kOpaque);
// 1 when something was filled.
int Fill(DibImage& image, int x, int y, int width, int height, std::uint8_t colour);

}  // namespace gk
