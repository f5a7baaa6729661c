// The Black Jack art: the shared painters composed at the places bj/table/TableLayout.h
// gives, and the table that only Black Jack has.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "assets/art/Canvas.h"
#include "assets/paint/Buttons.h"
#include "assets/paint/HitMap.h"
#include "assets/paint/Style.h"
#include "bj/table/TableLayout.h"

namespace bjart {

using paint::Fonts;

// A place and a size of the layout as the painters take them.
inline art::Rect At(bj::layout::Point p, bj::layout::Size s) {
    return {p.x, p.y, s.width, s.height};
}

inline const bj::layout::ButtonPlace& ButtonOf(int id) {
    for (const auto& b : bj::layout::kButtons)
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
    {bj::layout::kOptions, paint::RoundButton::kOptions},
    {bj::layout::kHelp, paint::RoundButton::kHelp},
    {bj::layout::kExit, paint::RoundButton::kExit}};

// The felt, its prints, shoe, tray, chip rack, console, rail and fields, into the sheet's
// table rectangle.
void PaintTable(art::Canvas& sheet, const Fonts& fonts);

// Every sprite and the table: the whole sheet in true colour.
art::Canvas PaintSheet(const Fonts& fonts);

// The hit map's size and its ids, top row first.
inline constexpr paint::HitMapSize kHitMapSize = {bj::layout::kHitMap.width,
                                                  bj::layout::kHitMap.height, 2};
std::vector<std::uint8_t> BuildHitMap();

}  // namespace bjart
