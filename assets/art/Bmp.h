// Writes 8-bit Windows bitmaps as the modules' reader takes them: bottom row first, rows
// padded to 4 bytes, a full colour table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/art/Palette.h"

namespace art {

// The file's bytes for width × height indices given top row first.
std::vector<std::uint8_t> EncodeBmp8(int width, int height,
                                     const std::vector<std::uint8_t>& indices,
                                     const Palette& palette);

}  // namespace art
