// Black Jack's chip stacks: the twelve stacks of the table (the six chip spots and the
// winnings below each) on the table base's chip stacks, with the chips of its sheet.
#pragma once

#include "bj/table/TableLayout.h"
#include "gamekit/table/ChipStacks.h"

namespace bj {

using gk::ChipBreakdown;
using gk::StackBox;

inline constexpr int kStacks = 12;  // the six chip spots and the winnings below each
inline constexpr int kJitterPositions = 20;

// The chips of the sheet.
inline constexpr gk::ChipSprites kChipSet{
    {{{layout::kChipSprites[0].x, layout::kChipSprites[0].y},
      {layout::kChipSprites[1].x, layout::kChipSprites[1].y},
      {layout::kChipSprites[2].x, layout::kChipSprites[2].y},
      {layout::kChipSprites[3].x, layout::kChipSprites[3].y},
      {layout::kChipSprites[4].x, layout::kChipSprites[4].y},
      {layout::kChipSprites[5].x, layout::kChipSprites[5].y}}},
    layout::kChip.width,
    layout::kChip.height,
    layout::kChipStep};

class ChipJitter : public gk::ChipJitter {
  public:
    ChipJitter() : gk::ChipJitter(kStacks, kJitterPositions) {}
};

// The surface of pre-drawn stacks: 12 cells of 34 x 88, the base chip at (1, 60) of a cell.
class ChipSurface : public gk::ChipSurface {
  public:
    static constexpr int kCellWidth = 34;
    static constexpr int kCellHeight = 88;
    static constexpr int kBaseY = 60;
    static constexpr int kWidth = kCellWidth * kStacks;  // 408

    ChipSurface() : gk::ChipSurface(kStacks, kCellWidth, kCellHeight, kBaseY) {}
    void Draw(int stack, double amount, const gk::DibImage& sheet, int spriteKey,
              const ChipJitter& jitter) {
        gk::ChipSurface::Draw(stack, amount, sheet, spriteKey, kChipSet, jitter);
    }
};

// Where a cell goes so that its base chip lies on the stack base.
constexpr layout::Point CellAt(layout::Point base) {
    return {base.x - 1, base.y - ChipSurface::kBaseY};
}

// Draws a stack in place (fixed); every chip shows.
inline void DrawStack(gk::ScreenBuffer& screen, const gk::DibImage& sheet, int spriteKey,
                      layout::Point base, int stack, double amount, const ChipJitter& jitter) {
    gk::DrawStack(screen, sheet, spriteKey, kChipSet, {base.x, base.y}, stack, amount, jitter);
}

// The rectangle a stack of that amount covers, jitter included.
inline StackBox StackBounds(layout::Point base, double amount) {
    return gk::StackBounds(kChipSet, {base.x, base.y}, amount);
}

}  // namespace bj
