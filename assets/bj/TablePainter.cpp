/*
 * Paints the table background in layers on a canvas of its own, then pastes it into the sheet's
 * top-left corner. The felt covers every pixel, the prints and furniture go over it, and the rail,
 * text fields and round buttons come last, so the order of the calls decides what hides what.
 * Places come mostly from the layout, while many offsets, radii and colours are fixed here. One
 * hash of the pixel's position gives felt, wood and leather their grain, so repeated runs draw the
 * same texture.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "assets/art/Shapes.h"
#include "assets/bj/BjArt.h"
#include "assets/paint/Buttons.h"
#include "assets/paint/Cards.h"
#include "assets/paint/Fields.h"

namespace bjart {

namespace {

namespace L = bj::layout;
using paint::kFelt, paint::kFeltDark, paint::kGold, paint::kGoldDark, paint::kLeather, paint::kWood,
    paint::kWoodLight, paint::Rgb;

constexpr int kW = L::kTable.width;
constexpr int kH = L::kTable.height;

// The printed arcs run round the dealer's place, where the insurance stacks lie too.
constexpr double kArcX = 320, kArcY = 40;
constexpr double kInsuranceInner = 188, kInsuranceOuter = 212;
// The rail along the player's edge, holding the status line.
constexpr int kRailTop = 455;

// A fixed pseudo-random value in -1..1 for a pixel: the felt's grain.
double Grain(int x, int y) {
    // Unsigned arithmetic is needed here: the products overflow, and only unsigned types wrap
    // round in a defined way.
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 16 bits run from 0 to 65535, so 0 gives -1 and 65535 gives 1.
    return static_cast<double>(h & 0xFFFF) / 32767.5 - 1.0;
}

void Felt(art::Canvas& t) {
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Lit from above the middle of the table, darker towards the rim.
            double dx = (x - 320.0) / 420.0, dy = (y - 230.0) / 330.0;
            // The light is 1.08 at (320, 230) and falls with the squared distance, to about 0.49
            // in the top left corner before the rim is darkened.
            double light = 1.08 - 0.55 * (dx * dx + dy * dy);
            // Distance to the nearest of the left, top and right edges, in units of 18 pixels; at
            // x = 9 it is 0.5 and the light is multiplied by 0.86. The bottom edge is left out, as
            // the rail covers it.
            double edge = std::min({x, y, kW - 1 - x}) / 18.0;
            if (edge < 1.0)
                light *= 0.72 + 0.28 * edge;
            // The integer division gives three neighbouring pixels the same second grain value,
            // which adds short horizontal threads to the fine speckle.
            light *= 1.0 + 0.045 * Grain(x, y) + 0.02 * Grain(x / 3, y);
            t.Set(x, y, art::Scale(kFelt, light));
        }
}

// Part of a ring round the dealer, out to the given angle either side of straight down.
art::Shape ArcBand(double inner, double outer, double halfAngle) {
    // The numbers are captured by value because the returned shape is used after this call has
    // ended.
    return [=](double x, double y) {
        double r = std::hypot(x - kArcX, y - kArcY);
        // With the horizontal distance as the first argument, the angle is 0 straight below the
        // centre and grows alike to both sides; 100 across and 100 down gives 45 degrees.
        double angle = std::atan2(std::abs(x - kArcX), y - kArcY);
        return y > kArcY && r >= inner && r <= outer && angle <= halfAngle;
    };
}

void PrintedArcs(art::Canvas& t, const Fonts& fonts) {
    fonts.serifBold.DrawOnArc(t, "BLACKJACK PAYS 3 TO 2", kArcX, kArcY, 152, 15, kGold);
    fonts.serif.DrawOnArc(t, "Dealer must stand on all 17s", kArcX, kArcY, 172, 12,
                          {230, 206, 130});
    // The insurance line: a band between two gold lines with its text.
    constexpr double kHalfAngle = 1.08;  // about 62 degrees
    // The box must hold the whole band: at 62 degrees the outer line reaches about 188 pixels to
    // either side of x = 320 and down to about y = 253.
    const art::Rect box{100, static_cast<int>(kArcY), 440, 230};
    t.FillShape(box, ArcBand(kInsuranceInner, kInsuranceOuter, kHalfAngle), kFeltDark, 0.35);
    // A gold line is itself a thin band, 1.4 pixels wide and centred on the radius.
    auto line = [&](double r) { return ArcBand(r - 0.7, r + 0.7, kHalfAngle); };
    t.FillShape(box, line(kInsuranceInner), kGold, 0.9);
    t.FillShape(box, line(kInsuranceOuter), kGold, 0.9);
    fonts.sansBold.DrawOnArc(t, "INSURANCE PAYS 2 TO 1", kArcX, kArcY, kInsuranceOuter - 7, 11,
                             kGold);
}

void BettingCircle(art::Canvas& t) {
    // The box reaches 47 pixels to either side of the centre and 33 above and below, so larger
    // radii in the layout need a larger box.
    const art::Rect near{L::kBetCircleCentre.x - 47, L::kBetCircleCentre.y - 33, 95, 67};
    const auto c = L::kBetCircleCentre;
    const auto r = L::kBetCircleRadii;
    t.FillShape(near, art::Ellipse(c.x, c.y, r.width, r.height), {40, 140, 80}, 0.35);
    t.FillShape(near, art::Ring(c.x, c.y, r.width, r.height, 2.2), kGold);
    t.FillShape(near, art::Ring(c.x, c.y, r.width - 5, r.height - 5, 0.9), kGold, 0.6);
}

void Shoe(art::Canvas& t) {
    const art::Rect near{L::kShoe.x - 24, 0, 110, 60};
    const int x = L::kShoe.x;
    // The box the cards come from, its mouth towards the table.
    t.FillShape(near, art::Polygon({{x - 14.0, 0}, {x + 70.0, 0}, {x + 84.0, 58}, {x - 22.0, 58}}),
                {0, 30, 14}, 0.4);
    t.PaintShape(near, art::Polygon({{x - 12.0, 0}, {x + 66.0, 0}, {x + 78.0, 52}, {x - 18.0, 52}}),
                 [](int, int py) {
                     return art::Mix({40, 40, 46}, {14, 14, 18}, py / 52.0);
                 });
    t.FillShape(near,
                art::Polygon({{x - 18.0, 50}, {x + 78.0, 50}, {x + 78.0, 53}, {x - 18.0, 53}}),
                kGold);
    // The next card showing in the mouth.
    art::Canvas back(L::kCard.width, L::kCard.height);
    paint::PaintCardBack(back, {0, 0, L::kCard.width, L::kCard.height});
    // Only the bottom 42 rows of the card back are copied, to table rows 4 to 45, brightening from
    // 0.55 at the top to almost full as the card leaves the shadow of the box.
    for (int yy = 0; yy < 42; ++yy)
        for (int xx = 0; xx < L::kCard.width; ++xx) {
            Rgb c = back.At(xx, L::kCard.height - 42 + yy);
            if (!(c == paint::kSpriteKey))
                t.Set(x + xx, yy + 4, art::Scale(c, 0.55 + 0.45 * yy / 42.0));
        }
    // Drawn after the card so that the lid overlaps its first rows and the card seems to come from
    // under it.
    t.FillShape(near, art::Polygon({{x - 12.0, 0}, {x + 66.0, 0}, {x + 66.0, 6}, {x - 12.0, 6}}),
                {30, 30, 36});
}

void DiscardTray(art::Canvas& t) {
    const int x = L::kDiscard.x, y = L::kDiscard.y;
    const art::Rect box{x - 10, y - 8, L::kCard.width + 20, L::kCard.height + 16};
    const art::Rect near{box.x - 1, box.y - 1, box.width + 4, box.height + 5};
    t.FillShape(near, art::RoundRect(box.x + 2, box.y + 3, box.width, box.height, 6), {0, 30, 14},
                0.45);
    t.FillShape(near, art::RoundRect(box.x, box.y, box.width, box.height, 6), {30, 30, 34});
    t.FillShape(near, art::RoundRect(box.x + 3, box.y + 3, box.width - 6, box.height - 6, 4),
                {56, 58, 64});
    // A few cards already discarded, not quite square.
    art::Canvas back(L::kCard.width, L::kCard.height);
    paint::PaintCardBack(back, {0, 0, L::kCard.width, L::kCard.height});
    // Each card lies 2 pixels further right and 2 higher than the one before, and the brightness
    // rises 0.8, 0.9, 1.0, so the last one drawn looks topmost.
    for (int k = 0; k < 3; ++k)
        for (int yy = 0; yy < L::kCard.height; ++yy)
            for (int xx = 0; xx < L::kCard.width; ++xx) {
                Rgb c = back.At(xx, yy);
                if (!(c == paint::kSpriteKey))
                    t.Set(x + xx - 2 + 2 * k, y + yy + 2 - 2 * k, art::Scale(c, 0.8 + 0.1 * k));
            }
}

// The wooden rack the chip buttons sit in: a bar along them with an empty slot at each
// chip's place, which is what a disabled chip shows.
void ChipRack(art::Canvas& t) {
    const art::Rect near{0, 290, 220, 190};
    const auto& first = ButtonOf(L::kBet1).place;
    const auto& last = ButtonOf(L::kBet500).place;
    double ax = first.x + L::kChip.width / 2.0, ay = first.y + 11.0;
    double bx = last.x + L::kChip.width / 2.0, by = last.y + 11.0;
    // The first and last chip must have different places, since the direction is divided by this
    // distance.
    double len = std::hypot(bx - ax, by - ay);
    double ux = (bx - ax) / len, uy = (by - ay) / len;
    // The across axis is the along axis turned a quarter: for a rack running straight right, (1,
    // 0), it is (0, 1), down the table.
    double nx = -uy, ny = ux;
    auto corner = [&](double along, double across) {
        return art::PointF{ax + ux * along + nx * across, ay + uy * along + ny * across};
    };
    art::Shape bar = art::Polygon(
        {corner(-26, -22), corner(len + 26, -22), corner(len + 26, 22), corner(-26, 22)});
    // The bar's outline moved 2 along and 4 across, so the shadow follows the slant of the rack.
    art::Shape shadow = art::Polygon(
        {corner(-24, -18), corner(len + 28, -18), corner(len + 28, 26), corner(-24, 26)});
    t.FillShape(near, shadow, {0, 26, 12}, 0.5);
    t.PaintShape(near, bar, [&](int px, int py) {
        // The reverse of corner: projecting the pixel on the two unit axes gives its rack
        // coordinates, so the wood grain runs with the bar. Across goes from -22 to 22, which the
        // mix below turns into 0 to 1.
        double across = (px - ax) * nx + (py - ay) * ny;
        double along = (px - ax) * ux + (py - ay) * uy;
        double grain =
            0.06 * std::sin(along * 0.9 + 3 * std::sin(across * 0.3)) + 0.03 * Grain(px, py);
        return art::Scale(art::Mix(kWoodLight, kWood, (across + 22) / 44), 1.0 + grain);
    });
    // The ids from the first chip to the last must be consecutive and all in the layout, as
    // ButtonOf throws for an unknown one.
    for (int id = L::kBet1; id <= L::kBet500; ++id) {
        const auto& p = ButtonOf(id).place;
        double cx = p.x + 16.0, cy = p.y + 12.0;
        t.FillShape(near, art::Ellipse(cx, cy, 16.5, 11.5), {40, 20, 8});
        t.FillShape(near, art::Ellipse(cx + 0.5, cy + 1.0, 14.5, 9.0), {26, 12, 6});
    }
}

void ButtonConsole(art::Canvas& t) {
    const auto& split = ButtonOf(L::kSplit).place;
    const auto& deal = ButtonOf(L::kDeal).place;
    // The panel spans from Split to Deal with a margin of 6, taking its top and height from Split
    // alone; the 53 and 42 are fixed here and do not follow the layout.
    double x0 = split.x - 6, y0 = split.y - 6;
    double x1 = deal.x + 53 + 6, y1 = split.y + 42 + 6;
    // The extra width and height leave room for the shadow, which is shifted 2 right and 3 down.
    const art::Rect near{static_cast<int>(x0) - 1, static_cast<int>(y0) - 1,
                         static_cast<int>(x1 - x0) + 4, static_cast<int>(y1 - y0) + 5};
    t.FillShape(near, art::RoundRect(x0 + 2, y0 + 3, x1 - x0, y1 - y0, 7), {0, 26, 12}, 0.5);
    t.FillShape(near, art::RoundRect(x0, y0, x1 - x0, y1 - y0, 7), {14, 40, 24});
    t.FillShape(near,
                art::Minus(art::RoundRect(x0, y0, x1 - x0, y1 - y0, 7),
                           art::RoundRect(x0 + 1.5, y0 + 1.5, x1 - x0 - 3, y1 - y0 - 3, 6)),
                kGoldDark);
}

void Rail(art::Canvas& t) {
    for (int y = kRailTop; y < kH; ++y) {
        double s = (y - kRailTop) / static_cast<double>(kH - kRailTop);
        for (int x = 0; x < kW; ++x) {
            // The leather goes from 1.25 at the top row to about 0.75 at the bottom, which makes
            // the rail look rounded.
            double light = 1.25 - 0.5 * s + 0.04 * Grain(x, y);
            t.Set(x, y, art::Scale(kLeather, light));
        }
    }
    t.FillRect({0, kRailTop, kW, 1}, kGoldDark);
    t.FillRect({0, kRailTop + 1, kW, 1}, kGold);
    t.FillRect({0, kRailTop + 2, kW, 1}, kGoldDark);
}

void RoundButtonsUp(art::Canvas& t, const Fonts& fonts) {
    for (auto [id, which] : kRoundButtons) {
        const auto& b = ButtonOf(id);
        paint::PaintRoundButton(t, fonts, which, At(b.place, b.size), false, false);
    }
}

}  // namespace

void PaintTable(art::Canvas& sheet, const Fonts& fonts) {
    art::Canvas t(kW, kH);
    // Must come first, since it sets every pixel and would wipe out whatever was painted before.
    Felt(t);
    PrintedArcs(t, fonts);
    BettingCircle(t);
    Shoe(t);
    DiscardTray(t);
    ChipRack(t);
    ButtonConsole(t);
    // Replaces all pixels from row 455 down, so it has to follow the felt and precede the fields
    // and buttons that may lie on it.
    Rail(t);
    paint::PaintTextField(t, {L::kMoneyField.x - 1, L::kMoneyField.y - 1,
                              L::kMoneyFieldSize.width + 2, L::kMoneyFieldSize.height + 2});
    paint::PaintTextField(t, {L::kStatusBarPlace.x, L::kStatusBarPlace.y, L::kStatusBarSize.width,
                              L::kStatusBarSize.height});
    paint::PaintTextField(
        t, {L::kModeField.x, L::kModeField.y, L::kModeFieldWidth, L::kStatusBarSize.height});
    // Options, Help and Exit have no picture of their own when up: the table shows them.
    RoundButtonsUp(t, fonts);
    sheet.Paste(t, 0, 0);
}

}  // namespace bjart
