/*
 * ChipBreakdown turns an amount into chip kinds, and both drawing routes and StackBounds rely on
 * it, so they agree on the number and order of chips. ChipJitter supplies the sideways shift by
 * stack and chip number; as the shifts are stored, a stack looks the same each time it is drawn
 * until Fill runs again.
 */
#include "gamekit/table/ChipStacks.h"

#include <cmath>

#include "gamekit/graphics/Blit.h"

namespace gk {

namespace {

// Cents per chip, largest first, and the kind of each.
constexpr std::array<long long, 6> kGreedyCents = {50000, 10000, 2500, 500, 100, 50};
// Matched by index with kGreedyCents, so both arrays must change together; the half dollar is kind
// 5 yet comes last by value.
constexpr std::array<int, 6> kGreedyKind = {4, 3, 2, 1, 0, 5};

}  // namespace

std::vector<int> ChipBreakdown(double amount) {
    std::vector<int> chips;
    // Written as a negation so that NaN, which fails every comparison, is turned away too.
    if (!(amount > 0) || !std::isfinite(amount))
        return chips;
    // Whole cents keep the subtraction exact: 30.50 becomes 3050 and gives 2500, 500 and 50, kinds
    // 2, 1, 5. A rest below 50 cents gets no chip.
    long long cents = std::llround(amount * 100.0);
    for (std::size_t i = 0; i < kGreedyCents.size(); ++i) {
        while (cents >= kGreedyCents[i]) {
            chips.push_back(kGreedyKind[i]);
            cents -= kGreedyCents[i];
        }
    }
    return chips;
}

ChipJitter::ChipJitter(int stacks, int positions)
    : stacks_(stacks),
      positions_(positions),
      shifts_(static_cast<std::size_t>(stacks) * static_cast<std::size_t>(positions)) {}

void ChipJitter::Fill(CardRandom& random) {
    for (auto& shift : shifts_) shift = static_cast<std::int8_t>(random.Next() % 3 - 1);
}

int ChipJitter::Shift(int stack, int chip) const {
    if (stack < 0 || stack >= stacks_ || chip < 0)
        return 0;
    // With 10 positions, chip 13 of stack 2 reads entry 23, the same as chip 3. The remainder
    // needs positions_ above 0.
    return shifts_[static_cast<std::size_t>(stack * positions_ + chip % positions_)];
}

ChipSurface::ChipSurface(int cells, int cellWidth, int cellHeight, int baseY)
    : cells_(cells), cellWidth_(cellWidth), cellHeight_(cellHeight), baseY_(baseY) {}

int ChipSurface::Create() {
    return image_.CreateBlank(cells_ * cellWidth_, cellHeight_);
}

void ChipSurface::Draw(int stack, double amount, const DibImage& sheet, int spriteKey,
                       const ChipSprites& sprites, const ChipJitter& jitter) {
    const int cellX = stack * cellWidth_;
    // Wipes the stack drawn here before, so a smaller amount leaves no old chips showing.
    Fill(image_, cellX, 0, cellWidth_, cellHeight_, KeyIndex(spriteKey));
    const std::vector<int> chips = ChipBreakdown(amount);
    for (std::size_t i = 0; i < chips.size(); ++i) {
        const int n = static_cast<int>(i);
        // A chip above the cell would show only its lower rows.
        const int top = baseY_ - sprites.step * n;
        if (top < 0)
            break;
        const plat::POINT sprite = sprites.places[static_cast<std::size_t>(chips[i])];
        // The extra 1 keeps a chip shifted by -1 inside its own cell.
        Blit(sheet, image_, cellX + 1 + jitter.Shift(stack, n), top, sprite.x, sprite.y,
             sprites.width, sprites.height, spriteKey);
    }
}

void DrawStack(ScreenBuffer& screen, const DibImage& sheet, int spriteKey,
               const ChipSprites& sprites, plat::POINT base, int stack, double amount,
               const ChipJitter& jitter) {
    const std::vector<int> chips = ChipBreakdown(amount);
    for (std::size_t i = 0; i < chips.size(); ++i) {
        const int n = static_cast<int>(i);
        const plat::POINT sprite = sprites.places[static_cast<std::size_t>(chips[i])];
        screen.DrawFixed(base.x + jitter.Shift(stack, n), base.y - sprites.step * n, sheet,
                         sprite.x, sprite.y, sprites.width, sprites.height, spriteKey);
    }
}

StackBox StackBounds(const ChipSprites& sprites, plat::POINT base, double amount) {
    const int n = static_cast<int>(ChipBreakdown(amount).size());
    const int rise = n > 0 ? sprites.step * (n - 1) : 0;
    // One pixel on either side covers the jitter. Four chips with a step of 3 rise 9, so the box
    // starts 9 higher and is 9 taller; an amount without chips still gets the box of a single
    // chip.
    return {base.x - 1, base.y - rise, sprites.width + 2, sprites.height + rise};
}

}  // namespace gk
