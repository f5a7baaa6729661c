// Chip stacks: an amount broken down greedily into 500, 100, 25, 5, 1 and half-dollar
// chips, each chip 4 pixels above the one below and shifted by a little jitter, drawn in
// place or pre-drawn into a cell of the chip surface so the stack can slide as one sprite.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "bj/table/TableLayout.h"
#include "gamekit/graphics/DibImage.h"
#include "gamekit/graphics/ScreenBuffer.h"
#include "gamekit/server/CardRandom.h"

namespace bj {

// Index into layout::kChipSprites: 0 $1, 1 $5, 2 $25, 3 $100, 4 $500, 5 half dollar.
std::vector<int> ChipBreakdown(double amount);

inline constexpr int kStacks = 12;  // the six chip spots and the winnings below each
inline constexpr int kJitterPositions = 20;

class ChipJitter {
  public:
    // Every shift -1, 0 or +1 from the module's random source.
    void Fill(gk::CardRandom& random);
    int Shift(int stack, int chip) const;

  private:
    std::array<std::array<std::int8_t, kJitterPositions>, kStacks> shifts_{};
};

// The surface of pre-drawn stacks: 12 cells of 34 x 88, the base chip at (1, 60) of a cell.
class ChipSurface {
  public:
    static constexpr int kCellWidth = 34;
    static constexpr int kCellHeight = 88;
    static constexpr int kBaseY = 60;
    static constexpr int kWidth = kCellWidth * kStacks;  // 408

    // 1, or 0 when the surface cannot be made.
    int Create();
    // The stack pre-drawn into its cell over the key colour; chips above the cell fall off.
    void Draw(int stack, double amount, const gk::DibImage& sheet, int spriteKey,
              const ChipJitter& jitter);
    const gk::DibImage& Image() const { return image_; }

  private:
    gk::DibImage image_;
};

// Where a cell goes so that its base chip lies on the stack base.
constexpr layout::Point CellAt(layout::Point base) {
    return {base.x - 1, base.y - ChipSurface::kBaseY};
}

// Draws a stack in place (fixed); every chip shows.
void DrawStack(gk::ScreenBuffer& screen, const gk::DibImage& sheet, int spriteKey,
               layout::Point base, int stack, double amount, const ChipJitter& jitter);
// The rectangle a stack of that amount covers, jitter included.
struct StackBox {
    int x, y, width, height;
};
StackBox StackBounds(layout::Point base, double amount);

}  // namespace bj
