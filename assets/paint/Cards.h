// Playing cards, face and back, painted into the given rectangle of a sheet: keyed outside
// their rounded corners. The look was drawn at 53 × 73 and scales to any size.
#pragma once

#include "assets/art/Canvas.h"
#include "assets/paint/Style.h"

namespace paint {

// suit 0..3 (spades, hearts, clubs, diamonds), value 1 (ace) .. 13 (king). Throws
// std::invalid_argument for any other card or a size that is not positive.
void PaintCard(art::Canvas& sheet, const Fonts& fonts, int suit, int value, const art::Rect& at);
void PaintCardBack(art::Canvas& sheet, const art::Rect& at);

}  // namespace paint
