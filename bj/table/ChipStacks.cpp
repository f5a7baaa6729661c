/*
 * Breaks a money amount into chips and draws them as a stack, either into a cell of an off-screen
 * surface or straight to the screen. Drawing and bounds all go through ChipBreakdown, so they
 * agree on the number of chips. The jitter is looked up by stack and chip number, so a stack
 * redrawn from the same table keeps its shape.
 */
#include "bj/table/ChipStacks.h"

#include <cmath>

#include "gamekit/graphics/Blit.h"

namespace bj {

namespace {

// Cents per chip, largest first, and the sprite of each.
constexpr std::array<long long, 6> kGreedyCents = {50000, 10000, 2500, 500, 100, 50};
constexpr std::array<int, 6> kGreedySprite = {4, 3, 2, 1, 0, 5};

}  // namespace

std::vector<int> ChipBreakdown(double amount) {
    std::vector<int> chips;
    // Written as a negation so that NaN is turned away too; infinity would have no usable cent
    // count.
    if (!(amount > 0) || !std::isfinite(amount))
        return chips;
    long long cents = std::llround(amount * 100.0);
    for (std::size_t i = 0; i < kGreedyCents.size(); ++i) {
        // Greedy, so the largest chip lies at the bottom: 130.50 is 13050 cents and gives sprites
        // 3, 2, 1, 5. A remainder under 50 cents shows no chip.
        while (cents >= kGreedyCents[i]) {
            chips.push_back(kGreedySprite[i]);
            cents -= kGreedyCents[i];
        }
    }
    return chips;
}

void ChipJitter::Fill(gk::CardRandom& random) {
    for (auto& stack : shifts_)
        for (auto& shift : stack) shift = static_cast<std::int8_t>(random.Next() % 3 - 1);
}

int ChipJitter::Shift(int stack, int chip) const {
    if (stack < 0 || stack >= kStacks || chip < 0)
        return 0;
    // Stacks higher than the table repeat it.
    return shifts_[static_cast<std::size_t>(stack)]
                  [static_cast<std::size_t>(chip % kJitterPositions)];
}

int ChipSurface::Create() {
    return image_.CreateBlank(kWidth, kCellHeight);
}

void ChipSurface::Draw(int stack, double amount, const gk::DibImage& sheet, int spriteKey,
                       const ChipJitter& jitter) {
    const int cellX = stack * kCellWidth;
    // Wipes the whole cell to the key colour first; otherwise chips of an earlier, higher stack
    // would remain above the new one.
    gk::Fill(image_, cellX, 0, kCellWidth, kCellHeight, gk::KeyIndex(spriteKey));
    const std::vector<int> chips = ChipBreakdown(amount);
    for (std::size_t i = 0; i < chips.size(); ++i) {
        const int n = static_cast<int>(i);
        // The cell holds 16 chips; a higher one would show only its lower rows.
        const int top = kBaseY - layout::kChipStep * n;
        if (top < 0)
            break;
        const layout::Point sprite = layout::kChipSprites[static_cast<std::size_t>(chips[i])];
        gk::Blit(sheet, image_, cellX + 1 + jitter.Shift(stack, n), top, sprite.x, sprite.y,
                 layout::kChip.width, layout::kChip.height, spriteKey);
    }
}

void DrawStack(gk::ScreenBuffer& screen, const gk::DibImage& sheet, int spriteKey,
               layout::Point base, int stack, double amount, const ChipJitter& jitter) {
    const std::vector<int> chips = ChipBreakdown(amount);
    for (std::size_t i = 0; i < chips.size(); ++i) {
        const int n = static_cast<int>(i);
        const layout::Point sprite = layout::kChipSprites[static_cast<std::size_t>(chips[i])];
        screen.DrawFixed(base.x + jitter.Shift(stack, n), base.y - layout::kChipStep * n, sheet,
                         sprite.x, sprite.y, layout::kChip.width, layout::kChip.height, spriteKey);
    }
}

StackBox StackBounds(layout::Point base, double amount) {
    const int n = static_cast<int>(ChipBreakdown(amount).size());
    // The first chip adds no rise: three chips give 8, so the box is 32 high. An amount without
    // chips still yields a box one chip high.
    const int rise = n > 0 ? layout::kChipStep * (n - 1) : 0;
    return {base.x - 1, base.y - rise, layout::kChip.width + 2, layout::kChip.height + rise};
}

}  // namespace bj
