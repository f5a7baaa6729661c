/*
 * Looks up buttons in the layout table and turns the same table into the map of clickable areas.
 */
#include "assets/vp/VpArt.h"

#include <stdexcept>

namespace vpart {

namespace L = vp::layout;

const L::ButtonPlace& ButtonOf(int id) {
    for (const auto& b : L::kButtons)
        if (b.id == id)
            return b;
    throw std::logic_error("no such button");
}

std::vector<std::uint8_t> BuildHitMap() {
    std::vector<paint::HitArea> areas;
    for (const auto& b : L::kButtons) {
        art::Rect box{b.place.x, b.place.y, b.size.width, b.size.height};
        // A hold button's id reaches up over its card: clicking the card holds it too.
        if (b.id >= L::kHold1 && b.id <= L::kHold5) {
            const int left = L::CardPlace(b.id - L::kHold1).x;
            // The tall box has the card's width and runs from the hold area's top to the button's
            // bottom. The button's own rectangle is added as well, so parts of it beside the card
            // still count.
            box = {left, L::kHoldAreaTop, L::kCard.width,
                   b.place.y + b.size.height - L::kHoldAreaTop};
            areas.push_back({b.id, {b.place.x, b.place.y, b.size.width, b.size.height}, false});
        }
        areas.push_back({b.id, box, false});
    }
    return paint::PaintHitMap(kHitMapSize, areas);
}

}  // namespace vpart
