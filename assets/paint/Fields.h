// The dark grounds the light font is written on.
#pragma once

#include "assets/art/Canvas.h"

namespace paint {

// The field behind text a module writes on its table.
void PaintTextField(art::Canvas& sheet, const art::Rect& r);
// The strip behind a hand's total, cut to the text's width when drawn.
void PaintLabelStrip(art::Canvas& sheet, const art::Rect& r);

}  // namespace paint
