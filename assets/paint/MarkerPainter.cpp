#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "assets/art/Shapes.h"
#include "assets/paint/Marker.h"
#include "assets/paint/Scale.h"
#include "assets/paint/Style.h"

namespace paint {

// A gold arrow pointing down at the active hand, turning about its upright axis: frame f
// shows it turned by f parts of half a turn, so the frames loop smoothly. Drawn at 19 × 19.
void PaintMarker(art::Canvas& sheet, int frame, int frames, const art::Rect& at) {
    if (frames < 1 || frame < 0 || frame >= frames)
        throw std::invalid_argument("no marker frame " + std::to_string(frame) + " of " +
                                    std::to_string(frames));
    const int w = at.width, h = at.height;
    const Scale s(19, 19, w, h);
    art::Canvas c(w, h, kFeltDark);
    double turn = std::cos(frame * std::numbers::pi / frames);
    double half = 0.5 * w;
    double squeeze = std::max(std::abs(turn), 0.12);
    // A downward arrow: shaft from the top to the neck, head from the neck to the tip.
    auto arrow = [&](double shaft, double head, double top, double neck, double tip) {
        auto across = [&](double dx) { return half + s.X(dx) * squeeze; };
        top = s.Y(top), neck = s.Y(neck), tip = s.Y(tip);
        return art::Polygon({{across(-shaft), top},
                             {across(shaft), top},
                             {across(shaft), neck},
                             {across(head), neck},
                             {half, tip},
                             {across(-head), neck},
                             {across(-shaft), neck}});
    };
    art::Shape outline = arrow(3, 8.5, 1, 8, 18);
    art::Shape inner = arrow(1.8, 6, 2.2, 9.2, 16);
    const art::Rect all{0, 0, w, h};
    // The back of the arrow is darker than its face.
    Rgb face = turn >= 0 ? kGold : Rgb{200, 150, 60};
    c.FillShape(all, outline, {90, 60, 16});
    c.PaintShape(all, inner, [&](int px, int py) {
        double light =
            1.12 - 0.025 * s.DesignY(py) - 0.02 * s.DesignX(px - half) * (turn >= 0 ? 1 : -1);
        return art::Scale(face, light);
    });
    c.KeyOutside(all, outline, kSpriteKey);
    sheet.Paste(c, at.x, at.y);
}

}  // namespace paint
