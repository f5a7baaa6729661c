// The buttons of a game table, painted into the given rectangle of a sheet.
#pragma once

#include "assets/art/Canvas.h"
#include "assets/paint/Style.h"

namespace paint {

// A game button up or pressed: opaque, bevelled, its caption in one line or two. Throws
// std::invalid_argument below 8 × 8 pixels.
void PaintGameButton(art::Canvas& sheet, const Fonts& fonts, const char* caption,
                     const art::Rect& at, bool pressed);

// Options, Help and Exit: a disc over a caption plate, drawn at 35 × 43 and scaled. Keyed
// outside only for the sheet's own pictures; unkeyed it lies on what the sheet shows there.
enum class RoundButton { kOptions, kHelp, kExit };
void PaintRoundButton(art::Canvas& sheet, const Fonts& fonts, RoundButton which,
                      const art::Rect& at, bool pressed, bool keyed);

}  // namespace paint
