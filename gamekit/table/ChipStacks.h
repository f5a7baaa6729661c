// Chip stacks on a table: an amount broken down greedily into 500, 100, 25, 5, 1 and
// half-dollar chips, each chip a few pixels above the one below and shifted by a little
// jitter, drawn in place or pre-drawn into a cell of a chip surface so the stack can slide
// as one sprite. The places come from the module's sheet.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gamekit/graphics/DibImage.h"
#include "gamekit/graphics/ScreenBuffer.h"
#include "gamekit/server/CardRandom.h"
#include "platform/Types.h"

namespace gk {

// The chips of a sheet, by kind: 0 $1, 1 $5, 2 $25, 3 $100, 4 $500, 5 half dollar.
struct ChipSprites {
    std::array<plat::POINT, 6> places;
    int width = 0;
    int height = 0;
    int step = 0;  // how far each chip of a stack sits above the one below
};

// The kinds of the chips of an amount, largest first; none for nothing or no number.
std::vector<int> ChipBreakdown(double amount);

class ChipJitter {
  public:
    ChipJitter(int stacks, int positions);
    // Every shift -1, 0 or +1 from the module's random source.
    void Fill(CardRandom& random);
    // Stacks higher than the positions repeat them; 0 outside the stacks.
    int Shift(int stack, int chip) const;

  private:
    int stacks_;
    int positions_;
    std::vector<std::int8_t> shifts_;
};

// The surface of pre-drawn stacks: a row of cells, the base chip of each at (1, baseY).
class ChipSurface {
  public:
    ChipSurface(int cells, int cellWidth, int cellHeight, int baseY);

    // 1, or 0 when the surface cannot be made.
    int Create();
    // The stack pre-drawn into its cell over the key colour; chips above the cell fall off.
    void Draw(int stack, double amount, const DibImage& sheet, int spriteKey,
              const ChipSprites& sprites, const ChipJitter& jitter);
    const DibImage& Image() const { return image_; }
    int cellWidth() const { return cellWidth_; }
    int cellHeight() const { return cellHeight_; }

  private:
    int cells_, cellWidth_, cellHeight_, baseY_;
    DibImage image_;
};

// Draws a stack in place (fixed); every chip shows.
void DrawStack(ScreenBuffer& screen, const DibImage& sheet, int spriteKey,
               const ChipSprites& sprites, plat::POINT base, int stack, double amount,
               const ChipJitter& jitter);

// The rectangle a stack of that amount covers, jitter included.
struct StackBox {
    int x, y, width, height;
};
StackBox StackBounds(const ChipSprites& sprites, plat::POINT base, double amount);

}  // namespace gk
