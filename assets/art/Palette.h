// The sheet's 256 colours: fixed entries first (the two keys, the font's ink), the rest
// chosen by median cut from the painted picture, and the picture reduced to them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "assets/art/Canvas.h"

namespace art {

using Palette = std::array<Rgb, 256>;

// Reserved colours take the first indices in order; every entry differs from every other,
// so the colour table maps onto itself when a module builds its palette from it.
Palette BuildPalette(const Canvas& picture, const std::vector<Rgb>& reserved);

// Gives the entry another colour, nudging any other entry that had it, so all stay distinct.
void Recolour(Palette& palette, int index, Rgb colour);

// Each pixel's index: an exact colour its entry; any other colour the nearest entry at or
// after firstFree (so anti-aliased pixels never turn into a key).
std::vector<std::uint8_t> Quantise(const Canvas& picture, const Palette& palette, int firstFree);

}  // namespace art
