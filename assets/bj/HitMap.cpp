#include "assets/bj/BjArt.h"

namespace bjart {

namespace L = bj::layout;

std::vector<std::uint8_t> BuildHitMap() {
    // In id order, so where chips overlap the one drawn later (on top) owns the spot. The
    // bet-again button is the betting circle; a button sharing another's place has no area.
    std::vector<paint::HitArea> areas;
    for (const auto& b : L::kButtons)
        if (b.sharesPlaceOf == 0)
            areas.push_back(
                {b.id, {b.place.x, b.place.y, b.size.width, b.size.height}, b.id == L::kBetAgain});
    return paint::PaintHitMap(kHitMapSize, areas);
}

}  // namespace bjart
