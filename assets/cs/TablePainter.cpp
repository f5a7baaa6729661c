#include <algorithm>
#include <cmath>
#include <cstdint>

#include "assets/art/Shapes.h"
#include "assets/cs/CsArt.h"
#include "assets/paint/Buttons.h"
#include "assets/paint/Fields.h"

namespace csart {

namespace {

namespace L = cs::layout;
using paint::kFelt, paint::kFeltDark, paint::kGold, paint::kGoldDark, paint::kLeather, paint::kWood,
    paint::kWoodLight, paint::Rgb;

constexpr int kW = L::kTable.width;
constexpr int kH = L::kTable.height;
constexpr int kRailTop = 458;
// The printed arc runs round the dealer's row.
constexpr double kArcX = 326, kArcY = 36;
constexpr Rgb kPrint = {230, 206, 130};

// A fixed pseudo-random value in -1..1 for a pixel: the felt's grain.
double Grain(int x, int y) {
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 2654435761u ^ static_cast<std::uint32_t>(y) * 40503u;
    h = (h ^ (h >> 15)) * 2246822519u;
    h ^= h >> 13;
    return static_cast<double>(h & 0xFFFF) / 32767.5 - 1.0;
}

void Felt(art::Canvas& t) {
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Lit from above the player's cards, darker towards the rim.
            double dx = (x - 330.0) / 430.0, dy = (y - 220.0) / 320.0;
            double light = 1.1 - 0.55 * (dx * dx + dy * dy);
            double edge = std::min({x, y, kW - 1 - x}) / 16.0;
            if (edge < 1.0)
                light *= 0.7 + 0.3 * edge;
            light *= 1.0 + 0.04 * Grain(x, y) + 0.02 * Grain(x / 3, y / 2);
            t.Set(x, y, art::Scale(kFelt, light));
        }
}

void Prints(art::Canvas& t, const Fonts& fonts) {
    fonts.serifBold.DrawOnArc(t, "CARIBBEAN STUD POKER", kArcX, kArcY, 150, 15, kGold);
    fonts.serif.DrawOnArc(t, "Dealer qualifies with Ace King or better", kArcX, kArcY, 168, 11,
                          kPrint);
}

void Circle(art::Canvas& t, const Fonts& fonts, L::Point c, const char* label) {
    const auto r = L::kCircleRadii;
    const art::Rect near{c.x - r.width - 3, c.y - r.height - 3, 2 * r.width + 7, 2 * r.height + 20};
    t.FillShape(near, art::Ellipse(c.x, c.y, r.width, r.height), {40, 140, 80}, 0.35);
    t.FillShape(near, art::Ring(c.x, c.y, r.width, r.height, 2.2), kGold);
    t.FillShape(near, art::Ring(c.x, c.y, r.width - 5, r.height - 5, 0.9), kGold, 0.6);
    fonts.sansBold.DrawCentred(t, label, c.x, c.y + r.height + 12, 10, kPrint);
}

// The pay table of the bet, printed on the felt at the right.
void PayTable(art::Canvas& t, const Fonts& fonts) {
    struct Line {
        const char* hand;
        const char* pays;
    };
    static constexpr Line kLines[] = {{"Royal Flush", "200 to 1"},   {"Straight Flush", "50 to 1"},
                                      {"Four of a Kind", "20 to 1"}, {"Full House", "7 to 1"},
                                      {"Flush", "5 to 1"},           {"Straight", "4 to 1"},
                                      {"Three of a Kind", "3 to 1"}, {"Two Pair", "2 to 1"},
                                      {"One Pair", "1 to 1"},        {"High Card", "1 to 1"}};
    const art::Rect box{496, 156, 138, 212};
    const art::Rect near{box.x - 2, box.y - 2, box.width + 6, box.height + 6};
    t.FillShape(near, art::RoundRect(box.x, box.y, box.width, box.height, 8), kFeltDark, 0.45);
    t.FillShape(near,
                art::Minus(art::RoundRect(box.x, box.y, box.width, box.height, 8),
                           art::RoundRect(box.x + 2, box.y + 2, box.width - 4, box.height - 4, 6)),
                kGold);
    fonts.serifBold.DrawCentred(t, "BET PAYS", box.x + box.width / 2.0, box.y + 20, 13, kGold);
    int y = box.y + 40;
    for (const Line& line : kLines) {
        fonts.sans.Draw(t, line.hand, box.x + 8, y, 10, kPrint);
        const double w = fonts.sansBold.Measure(line.pays, 10);
        fonts.sansBold.Draw(t, line.pays, box.x + box.width - 8 - w, y, 10, paint::kWhite);
        y += 15;
    }
    fonts.sans.DrawCentred(t, "Dealer not qualified:", box.x + box.width / 2.0, y + 4, 9, kPrint);
    fonts.sans.DrawCentred(t, "ante pays 1 to 1", box.x + box.width / 2.0, y + 15, 9, kPrint);
}

// The box the cards come from; the next card's back lies in its mouth (drawn by the game).
void Shoe(art::Canvas& t) {
    const int x = L::kShoe.x, y = L::kShoe.y;
    const art::Rect near{x - 30, 0, 150, 110};
    t.FillShape(near,
                art::Polygon({{x - 16.0, y - 14.0},
                              {x + 96.0, y - 14.0},
                              {x + 100.0, y + 78.0},
                              {x - 20.0, y + 78.0}}),
                {0, 30, 14}, 0.45);
    t.PaintShape(near,
                 art::Polygon({{x - 14.0, y - 18.0},
                               {x + 94.0, y - 18.0},
                               {x + 96.0, y + 74.0},
                               {x - 16.0, y + 74.0}}),
                 [&](int, int py) {
                     return art::Mix({44, 44, 52}, {12, 12, 16}, (py - y + 18) / 92.0);
                 });
    t.FillShape(near,
                art::Polygon({{x - 16.0, y + 72.0},
                              {x + 96.0, y + 72.0},
                              {x + 96.0, y + 75.0},
                              {x - 16.0, y + 75.0}}),
                kGold);
    t.FillShape(near, art::RoundRect(x - 4, y - 4, 91, 75, 4), {6, 6, 8});
}

// The wooden rack the chip buttons sit in; an empty slot shows where a chip is disabled.
void ChipRack(art::Canvas& t) {
    const art::Rect near{0, 300, 200, 160};
    const auto& first = ButtonOf(L::kBet1).place;
    const auto& last = ButtonOf(L::kBet500).place;
    double ax = first.x + L::kChip.width / 2.0, ay = first.y + 11.0;
    double bx = last.x + L::kChip.width / 2.0, by = last.y + 11.0;
    double len = std::hypot(bx - ax, by - ay);
    double ux = (bx - ax) / len, uy = (by - ay) / len;
    double nx = -uy, ny = ux;
    auto corner = [&](double along, double across) {
        return art::PointF{ax + ux * along + nx * across, ay + uy * along + ny * across};
    };
    t.FillShape(near,
                art::Polygon({corner(-22, -18), corner(len + 24, -18), corner(len + 24, 24),
                              corner(-22, 24)}),
                {0, 26, 12}, 0.5);
    t.PaintShape(
        near,
        art::Polygon(
            {corner(-24, -21), corner(len + 22, -21), corner(len + 22, 21), corner(-24, 21)}),
        [&](int px, int py) {
            double across = (px - ax) * nx + (py - ay) * ny;
            double along = (px - ax) * ux + (py - ay) * uy;
            double grain =
                0.06 * std::sin(along * 0.8 + 3 * std::sin(across * 0.35)) + 0.03 * Grain(px, py);
            return art::Scale(art::Mix(kWoodLight, kWood, (across + 21) / 42), 1.0 + grain);
        });
    for (int id = L::kBet1; id <= L::kBet500; ++id) {
        const auto& p = ButtonOf(id).place;
        double cx = p.x + 16.0, cy = p.y + 12.0;
        t.FillShape(near, art::Ellipse(cx, cy, 16.5, 11.5), {40, 20, 8});
        t.FillShape(near, art::Ellipse(cx + 0.5, cy + 1.0, 14.5, 9.0), {26, 12, 6});
    }
}

void ButtonConsole(art::Canvas& t) {
    const auto& deal = ButtonOf(L::kDeal).place;
    const auto& bet = ButtonOf(L::kBet).place;
    double x0 = deal.x - 7, y0 = deal.y - 6;
    double x1 = bet.x + 53 + 7, y1 = deal.y + 42 + 1;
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
        for (int x = 0; x < kW; ++x)
            t.Set(x, y, art::Scale(kLeather, 1.25 - 0.5 * s + 0.04 * Grain(x, y)));
    }
    t.FillRect({0, kRailTop, kW, 1}, kGoldDark);
    t.FillRect({0, kRailTop + 1, kW, 1}, kGold);
    t.FillRect({0, kRailTop + 2, kW, 1}, kGoldDark);
}

}  // namespace

void PaintTable(art::Canvas& sheet, const Fonts& fonts) {
    art::Canvas t(kW, kH);
    Felt(t);
    Prints(t, fonts);
    Circle(t, fonts, L::kAnteCircleCentre, "ANTE");
    Circle(t, fonts, L::kBetCircleCentre, "BET");
    PayTable(t, fonts);
    Shoe(t);
    ChipRack(t);
    ButtonConsole(t);
    Rail(t);
    paint::PaintTextField(t, {L::kMoneyField.x - 1, L::kMoneyField.y - 1,
                              L::kMoneyFieldSize.width + 2, L::kMoneyFieldSize.height + 2});
    paint::PaintTextField(t, {L::kStatusBarPlace.x, L::kStatusBarPlace.y, L::kStatusBarSize.width,
                              L::kStatusBarSize.height});
    paint::PaintTextField(
        t, {L::kModeField.x, L::kModeField.y, L::kModeFieldWidth, L::kStatusBarSize.height});
    // Options, Help and Exit have no picture of their own when up: the table shows them.
    for (auto [id, which] : kRoundButtons) {
        const auto& b = ButtonOf(id);
        paint::PaintRoundButton(t, fonts, which, At(b.place, b.size), false, false);
    }
    sheet.Paste(t, 0, 0);
}

}  // namespace csart
