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
    // A downward arrow: shaft from the top to the neck, head from the neck to the tip.
    auto arrow = [&](double shaft, double head, double top, double neck, double tip) {
        auto at = [&](double dx) { return half + dx * squeeze; };
        return art::Polygon({{at(-shaft), top},
                             {at(shaft), top},
                             {at(shaft), neck},
                             {at(head), neck},
                             {half, tip},
                             {at(-head), neck},
                             {at(-shaft), neck}});
    };
    art::Shape outline = arrow(3, 8.5, 1, 8, 18);
    art::Shape inner = arrow(1.8, 6, 2.2, 9.2, 16);
    const art::Rect all{0, 0, w, h};
    // The back of the arrow is darker than its face.
    Rgb face = turn >= 0 ? kGold : Rgb{200, 150, 60};
    c.FillShape(all, outline, {90, 60, 16});
    c.PaintShape(all, inner, [&](int px, int py) {
        double light = 1.12 - 0.025 * py - 0.02 * (px - half) * (turn >= 0 ? 1 : -1);
        return art::Scale(face, light);
    });
    c.KeyOutside(all, outline, kSpriteKey);
    sheet.Paste(c, x, y);
}

}  // namespace bjart
