#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "assets/art/Shapes.h"
#include "assets/paint/Chips.h"
#include "assets/paint/Scale.h"

namespace paint {

namespace {

struct ChipLook {
    int cents;
    const char* text;
    Rgb body;
    Rgb stripe;
    Rgb ink;
    int textPixels;
};

constexpr ChipLook kChips[] = {
    {100, "1", {228, 228, 222}, {40, 80, 190}, {30, 60, 160}, 10},
    {500, "5", {200, 28, 36}, {250, 246, 236}, {150, 10, 20}, 10},
    {2500, "25", {30, 140, 64}, {250, 246, 236}, {10, 80, 30}, 9},
    {10000, "100", {34, 34, 38}, {250, 246, 236}, {20, 20, 24}, 8},
    {50000, "500", {110, 40, 150}, {250, 210, 80}, {70, 20, 100}, 8},
    {50, "1/2", {240, 150, 190}, {250, 246, 236}, {160, 40, 90}, 7},
};

// The chip seen at an angle: a top face and a 4-pixel edge below it, at the design's size.
constexpr int kDesignW = 32, kDesignH = 24;
constexpr double kRx = 15.5, kRy = 9.6, kCx = 16.0, kCy = 10.0, kEdge = 3.8;

bool OnStripe(double angle) {
    // Six stripes round the edge, each a twelfth of a turn wide.
    double turn = angle / (2 * std::numbers::pi) * 6.0;
    double frac = turn - std::floor(turn);
    return frac < 0.34;
}

const ChipLook& LookOf(int cents) {
    for (const ChipLook& look : kChips)
        if (look.cents == cents)
            return look;
    throw std::invalid_argument("no chip of " + std::to_string(cents) + " cents");
}

}  // namespace

void PaintChip(art::Canvas& sheet, const Fonts& fonts, int cents, const art::Rect& at) {
    const ChipLook& look = LookOf(cents);
    const Scale s(kDesignW, kDesignH, at.width, at.height);
    art::Canvas c(at.width, at.height, kFelt);
    art::Shape top = s(art::Ellipse(kCx, kCy, kRx, kRy));
    art::Shape bottom = s(art::Ellipse(kCx, kCy + kEdge, kRx, kRy));
    art::Shape band = s(art::Polygon(
        {{kCx - kRx, kCy}, {kCx + kRx, kCy}, {kCx + kRx, kCy + kEdge}, {kCx - kRx, kCy + kEdge}}));
    art::Shape body = art::Union(top, art::Union(bottom, band));
    art::Rect all{0, 0, c.Width(), c.Height()};

    // The edge: darker, striped where the stripes come round.
    c.PaintShape(all, art::Minus(body, top), [&](int px, int) {
        double u = std::clamp((s.DesignX(px + 0.5) - kCx) / kRx, -1.0, 1.0);
        double angle = std::acos(u);
        Rgb base = OnStripe(angle + 0.3) ? look.stripe : look.body;
        return art::Scale(base, 0.62 + 0.18 * std::sin(angle));
    });
    // The top face with the same stripes on its rim.
    c.PaintShape(all, top, [&](int px, int py) {
        double dx = (s.DesignX(px + 0.5) - kCx) / kRx, dy = (s.DesignY(py + 0.5) - kCy) / kRy;
        double r = std::sqrt(dx * dx + dy * dy);
        double angle = std::atan2(-dy, dx);
        Rgb base = r > 0.74 && OnStripe(angle + 0.3) ? look.stripe : look.body;
        // Light from the top left.
        return art::Scale(base, 1.04 - 0.10 * (dx + dy));
    });
    // A thin dark line where the face meets the edge, and the inlay.
    c.FillShape(all, s(art::Ring(kCx, kCy, kRx, kRy, 0.8)), art::Scale(look.body, 0.45), 0.7);
    c.FillShape(all, s(art::Ellipse(kCx, kCy, kRx * 0.64, kRy * 0.64)), {250, 248, 240});
    c.FillShape(all, s(art::Ring(kCx, kCy, kRx * 0.64, kRy * 0.64, 0.9)), look.stripe);
    double baseline = kCy + look.textPixels * 0.37;
    fonts.sansBold.DrawCentred(c, look.text, s.X(kCx), s.Y(baseline), s.Pixels(look.textPixels),
                               look.ink);
    c.KeyOutside(all, body, kSpriteKey);
    sheet.Paste(c, at.x, at.y);
}

}  // namespace paint
