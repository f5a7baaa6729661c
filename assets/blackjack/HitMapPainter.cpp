#include "bj/table/TableLayout.h"
#include "blackjack/Painters.h"

namespace bjart {

namespace L = bj::layout;

namespace {

// Whether the table point lies in the button's hit area: its rectangle, or the ellipse of
// the betting circle for the bet-again button.
bool Hits(const L::ButtonPlace& b, int x, int y) {
    if (b.id == L::kBetAgain) {
        double dx = (x - L::kBetCircleCentre.x) / static_cast<double>(L::kBetCircleRadii.width);
        double dy = (y - L::kBetCircleCentre.y) / static_cast<double>(L::kBetCircleRadii.height);
        return dx * dx + dy * dy <= 1.0;
    }
    return x >= b.place.x && x < b.place.x + b.size.width && y >= b.place.y &&
           y < b.place.y + b.size.height;
}

}  // namespace

std::vector<std::uint8_t> BuildHitMap() {
    const int w = L::kHitMap.width, h = L::kHitMap.height;
    std::vector<std::uint8_t> map(static_cast<std::size_t>(w * h), 0);
    // In id order, so where chips overlap the one drawn later (on top) owns the spot.
    for (const auto& b : L::kButtons) {
        if (b.sharesPlaceOf != 0)
            continue;
        for (int v = 0; v < h; ++v)
            for (int u = 0; u < w; ++u)
                if (Hits(b, 2 * u, 2 * v))
                    map[static_cast<std::size_t>(v * w + u)] = static_cast<std::uint8_t>(b.id);
    }
    return map;
}

}  // namespace bjart
