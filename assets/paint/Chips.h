// Casino chips seen at an angle, keyed outside, painted into the given rectangle of a
// sheet. The look was drawn at 32 × 24 and scales to any size.
#pragma once

#include "assets/art/Canvas.h"
#include "assets/paint/Style.h"

namespace paint {

// The chip of the value in cents: 50, 100, 500, 2500, 10000 or 50000. Throws
// std::invalid_argument for any other value.
void PaintChip(art::Canvas& sheet, const Fonts& fonts, int cents, const art::Rect& at);

}  // namespace paint
