// The Video Poker art: the shared painters composed at the places VP/table/TableLayout.h
// gives, and the cabinet, pay-table board, coins and tray that only the machine has.
#pragma once

#include <cstdint>
#include <vector>

#include "VP/table/TableLayout.h"
#include "assets/art/Canvas.h"
#include "assets/paint/Buttons.h"
#include "assets/paint/HitMap.h"
#include "assets/paint/Style.h"

namespace vpart {

using paint::Fonts;

inline art::Rect At(vp::layout::Point p, vp::layout::Size s) {
    return {p.x, p.y, s.width, s.height};
}

const vp::layout::ButtonPlace& ButtonOf(int id);

// Help, Options and Exit: the cabinet shows them up, the sheet holds them pressed.
struct RoundButtonOf {
    int id;
    paint::RoundButton which;
};
inline constexpr RoundButtonOf kRoundButtons[] = {
    {vp::layout::kHelp, paint::RoundButton::kHelp},
    {vp::layout::kOptions, paint::RoundButton::kOptions},
    {vp::layout::kExit, paint::RoundButton::kExit}};

// The machine's cabinet with everything printed on it, 640 × 480, the board unlit.
art::Canvas PaintCabinet(const Fonts& fonts);

// The pay-table board, 326 × 135: its hand names and the pay table's coins, lit or not.
art::Canvas PaintBoard(const Fonts& fonts, bool lit);

// A gold coin with its value printed, keyed outside, into the rectangle.
void PaintCoin(art::Canvas& sheet, const Fonts& fonts, const char* label, const art::Rect& at,
               double brightness);
// The coin tray with frame 0..7 of coins dropping into it.
void PaintTray(art::Canvas& sheet, int frame, const art::Rect& at);

// Every sprite and the cabinet: the whole sheet in true colour.
art::Canvas PaintSheet(const Fonts& fonts);

inline constexpr paint::HitMapSize kHitMapSize = {vp::layout::kHitMap.width,
                                                  vp::layout::kHitMap.height, 2};
std::vector<std::uint8_t> BuildHitMap();

}  // namespace vpart
