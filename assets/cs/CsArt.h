// The Caribbean Stud art: the shared painters composed at the places cs/table/TableLayout.h
// gives, and the table, the turning flying cards and the "You win" panel only it has.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "assets/art/Canvas.h"
#include "assets/paint/Buttons.h"
#include "assets/paint/HitMap.h"
#include "assets/paint/Style.h"
#include "cs/table/TableLayout.h"

namespace csart {

using paint::Fonts;

// A place and a size of the layout as the painters take them.
inline art::Rect At(cs::layout::Point p, cs::layout::Size s) {
    return {p.x, p.y, s.width, s.height};
}

inline const cs::layout::ButtonPlace& ButtonOf(int id) {
    for (const auto& b : cs::layout::kButtons)
        if (b.id == id)
            return b;
    throw std::logic_error("no such button");
}

// Options, Help and Exit: the table shows them up, the sheet holds them pressed.
struct RoundButtonOf {
    int id;
    paint::RoundButton which;
};
inline constexpr RoundButtonOf kRoundButtons[] = {
    {cs::layout::kOptions, paint::RoundButton::kOptions},
    {cs::layout::kHelp, paint::RoundButton::kHelp},
    {cs::layout::kExit, paint::RoundButton::kExit}};

// A card back of the deck colour (0 red, 1 blue) on its own canvas, keyed outside.
art::Canvas CardBack(int colour);

// The felt, its circles and pay table, the shoe, chip rack, console, rail and fields, into
// the sheet's table rectangle.
void PaintTable(art::Canvas& sheet, const Fonts& fonts);

// Every sprite and the table: the whole sheet in true colour.
art::Canvas PaintSheet(const Fonts& fonts);

inline constexpr paint::HitMapSize kHitMapSize = {cs::layout::kHitMap.width,
                                                  cs::layout::kHitMap.height, 2};
std::vector<std::uint8_t> BuildHitMap();

}  // namespace csart
