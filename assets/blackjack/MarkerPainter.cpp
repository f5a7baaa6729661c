#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/Shapes.h"
#include "bj/table/TableLayout.h"
#include "blackjack/Painters.h"

namespace bjart {

namespace L = bj::layout;

// A gold arrow pointing down at the active hand, turning about its upright axis: frame f
// shows it turned by f eighths of half a turn, so the eight frames loop smoothly.
void PaintMarker(art::Canvas& sheet, int frame, int x, int y) {
    const int w = L::kMarker.width, h = L::kMarker.height;
    art::Canvas c(w, h, kFeltDark);
    double turn = std::cos(frame * std::numbers::pi / L::kMarkerFrames);
    double half = 0.5 * w;
    double squeeze = std::max(std::abs(turn), 0.12);
    auto at = [&](double dx) { return half + dx * squeeze; };
    art::Shape arrow = art::Polygon({{at(-3), 1},
                                     {at(3), 1},
                                     {at(3), 8},
                                     {at(8.5), 8},
                                     {half, 18},
                                     {at(-8.5), 8},
                                     {at(-3), 8}});
    art::Shape inner = art::Polygon({{at(-1.8), 2.2},
                                     {at(1.8), 2.2},
                                     {at(1.8), 9.2},
                                     {at(6), 9.2},
                                     {half, 16},
                                     {at(-6), 9.2},
                                     {at(-1.8), 9.2}});
    const art::Rect all{0, 0, w, h};
    // The back of the arrow is darker than its face.
    Rgb face = turn >= 0 ? kGold : Rgb{200, 150, 60};
    c.FillShape(all, arrow, {90, 60, 16});
    c.PaintShape(all, inner, [&](int px, int py) {
        double light = 1.12 - 0.025 * py - 0.02 * (px - half) * (turn >= 0 ? 1 : -1);
        return art::Scale(face, light);
    });
    c.KeyOutside(all, arrow, kSpriteKey);
    sheet.Paste(c, x, y);
}

}  // namespace bjart
