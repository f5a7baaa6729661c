/*
 * Turns a list of button areas into a grid of id bytes, one per table cell. The request is checked
 * first, then the areas are stamped in list order by testing one table pixel per cell.
 */
#include <stdexcept>
#include <string>

#include "assets/paint/HitMap.h"

namespace paint {

namespace {

bool Hits(const HitArea& a, int x, int y) {
    if (a.oval) {
        double cx = a.box.x + a.box.width / 2.0, cy = a.box.y + a.box.height / 2.0;
        double dx = (x - cx) / (a.box.width / 2.0);
        double dy = (y - cy) / (a.box.height / 2.0);
        return dx * dx + dy * dy <= 1.0;
    }
    // Right and bottom edges are outside: x 10 with width 4 covers 10 to 13, so boxes that touch
    // share no pixel.
    return x >= a.box.x && x < a.box.x + a.box.width && y >= a.box.y && y < a.box.y + a.box.height;
}

void Check(const HitMapSize& size, const std::vector<HitArea>& areas) {
    if (size.width <= 0 || size.height <= 0 || size.cellPixels <= 0)
        throw std::invalid_argument("hit map size must be positive");
    for (const HitArea& a : areas)
        if (a.id < 1 || a.id > 255)
            throw std::invalid_argument("hit map id " + std::to_string(a.id) +
                                        " does not fit a byte");
}

}  // namespace

std::vector<std::uint8_t> PaintHitMap(const HitMapSize& size, const std::vector<HitArea>& areas) {
    // Must precede the allocation, where a negative width cast to size_t would become huge.
    Check(size, areas);
    const int w = size.width, h = size.height, step = size.cellPixels;
    std::vector<std::uint8_t> map(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    // With cellPixels 2, cell 3 tests pixel 6, so a box covering just pixel 7 marks nothing.
    for (const HitArea& a : areas)
        for (int v = 0; v < h; ++v)
            for (int u = 0; u < w; ++u)
                if (Hits(a, step * u, step * v))
                    map[static_cast<std::size_t>(v * w + u)] = static_cast<std::uint8_t>(a.id);
    return map;
}

}  // namespace paint
