// The arrow that points at the active hand, turning about its upright axis.
#pragma once

#include "assets/art/Canvas.h"

namespace paint {

// Frame 0..frames-1 of the turn, keyed outside, into the given rectangle; the frames loop.
// Throws std::invalid_argument for a frame out of that range.
void PaintMarker(art::Canvas& sheet, int frame, int frames, const art::Rect& at);

}  // namespace paint
