/*
 * Paints the empty table on a canvas of its own and pastes it at the sheet's top left corner. The
 * felt fills the canvas first; prints, circles, pay table, shoe, rack, console, rail, fields and
 * round buttons are then laid over it in that order. Places for buttons, fields and circles come
 * from the table layout, while the pay table's figures come from the game rules, so a changed
 * payout shows up here once the sheet is painted again.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/art/Shapes.h"
#include "assets/cs/CsArt.h"
#include "assets/paint/Buttons.h"
#include "assets/paint/Fields.h"
#include "assets/paint/TableParts.h"
#include "cs/rules/Payout.h"

namespace csart {

namespace {

namespace L = cs::layout;
using paint::kFelt, paint::kFeltDark, paint::kGold, paint::Rgb;

constexpr int kW = L::kTable.width;
constexpr int kH = L::kTable.height;
constexpr int kRailTop = 458;
// The printed arc runs round the dealer's row.
constexpr double kArcX = 326, kArcY = 36;
constexpr Rgb kPrint = {230, 206, 130};

void Felt(art::Canvas& t) {
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Lit from above the player's cards, darker towards the rim.
            double dx = (x - 330.0) / 430.0, dy = (y - 220.0) / 320.0;
            // Without grain the light is 1.1 at (330, 220) and about 0.52 at the top left corner,
            // before the rim darkens it further.
            double light = 1.1 - 0.55 * (dx * dx + dy * dy);
            // The distance to the nearest of the left, top and right edges, in units of 16 pixels;
            // the bottom edge does not count. At 8 pixels from the side edge is 0.5 and the light
            // is multiplied by 0.85, at the very edge by 0.7.
            double edge = std::min({x, y, kW - 1 - x}) / 16.0;
            if (edge < 1.0)
                light *= 0.7 + 0.3 * edge;
            // One grain changes with each pixel, the other in patches of 3 by 2. Both multiply the
            // light, so they grow weaker where the felt is dark.
            light *= 1.0 + 0.04 * paint::Grain(x, y) + 0.02 * paint::Grain(x / 3, y / 2);
            t.Set(x, y, art::Scale(kFelt, light));
        }
}

void Prints(art::Canvas& t, const Fonts& fonts) {
    // Both lines share one centre, so they run in parallel; the radii of 150 and 168 keep them 18
    // pixels apart.
    fonts.serifBold.DrawOnArc(t, "CARIBBEAN STUD POKER", kArcX, kArcY, 150, 15, kGold);
    fonts.serif.DrawOnArc(t, "Dealer qualifies with Ace King or better", kArcX, kArcY, 168, 11,
                          kPrint);
}

void Circle(art::Canvas& t, const Fonts& fonts, L::Point c, const char* label) {
    const auto r = L::kCircleRadii;
    // Three pixels of margin on each side plus one for the centre's own column give 2r + 7. The
    // height leaves more room below than above.
    const art::Rect near{c.x - r.width - 3, c.y - r.height - 3, 2 * r.width + 7, 2 * r.height + 20};
    // Mostly transparent, so the grain of the felt still shows inside the circle.
    t.FillShape(near, art::Ellipse(c.x, c.y, r.width, r.height), {40, 140, 80}, 0.35);
    t.FillShape(near, art::Ring(c.x, c.y, r.width, r.height, 2.2), kGold);
    t.FillShape(near, art::Ring(c.x, c.y, r.width - 5, r.height - 5, 0.9), kGold, 0.6);
    fonts.sansBold.DrawCentred(t, label, c.x, c.y + r.height + 12, 10, kPrint);
}

// The pay table of the bet, printed on the felt at the right.
void PayTable(art::Canvas& t, const Fonts& fonts) {
    // The box has a fixed size and does not grow with the pay lines; see the loop below for how
    // many it holds.
    const art::Rect box{496, 156, 138, 212};
    const art::Rect near{box.x - 2, box.y - 2, box.width + 6, box.height + 6};
    t.FillShape(near, art::RoundRect(box.x, box.y, box.width, box.height, 8), kFeltDark, 0.45);
    t.FillShape(near,
                art::Minus(art::RoundRect(box.x, box.y, box.width, box.height, 8),
                           art::RoundRect(box.x + 2, box.y + 2, box.width - 4, box.height - 4, 6)),
                kGold);
    fonts.serifBold.DrawCentred(t, "BET PAYS", box.x + box.width / 2.0, box.y + 20, 13, kGold);
    int y = box.y + 40;
    // Lines start at 196 and step by 15, and the notes follow the last one. Ten lines put the last
    // note at 361, inside the box, which ends at 368; an eleventh would push it to 376, past the
    // gold border.
    for (const cs::PayLine& line : cs::kPayLines) {
        fonts.sans.Draw(t, line.hand, box.x + 8, y, 10, kPrint);
        const std::string pays = std::to_string(cs::BetPayout(line.code)) + " to 1";
        const double w = fonts.sansBold.Measure(pays, 10);
        // Set by its measured width, so the payouts line up at the right, 8 pixels inside the box,
        // whatever their number of digits.
        fonts.sansBold.Draw(t, pays, box.x + box.width - 8 - w, y, 10, paint::kWhite);
        y += 15;
    }
    fonts.sans.DrawCentred(t, "Dealer not qualified:", box.x + box.width / 2.0, y + 4, 9, kPrint);
    fonts.sans.DrawCentred(t, "ante pays 1 to 1", box.x + box.width / 2.0, y + 15, 9, kPrint);
}

// The box the cards come from; the next card's back lies in its mouth (drawn by the game).
void Shoe(art::Canvas& t) {
    const int x = L::kShoe.x, y = L::kShoe.y;
    // Starts at the table's top whatever y is and ends at 110, while the shadow reaches down to y
    // + 78. It therefore covers the shapes only while the shoe's y is between 18 and 32.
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
                     // The body runs from y - 18 to y + 74, 92 rows, so the mix goes from 0 at its
                     // top to 1 at its foot.
                     return art::Mix({44, 44, 52}, {12, 12, 16}, (py - y + 18) / 92.0);
                 });
    t.FillShape(near,
                art::Polygon({{x - 16.0, y + 72.0},
                              {x + 96.0, y + 72.0},
                              {x + 96.0, y + 75.0},
                              {x - 16.0, y + 75.0}}),
                kGold);
    // Painted last, so the dark mouth lies over the body; it starts 4 pixels left of and above the
    // shoe's place.
    t.FillShape(near, art::RoundRect(x - 4, y - 4, 91, 75, 4), {6, 6, 8});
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
    std::vector<art::Rect> chips;
    // Relies on the ids from kBet1 to kBet500 following each other without a gap: ButtonOf throws
    // std::logic_error for an id that has no button.
    for (int id = L::kBet1; id <= L::kBet500; ++id)
        chips.push_back(At(ButtonOf(id).place, L::kChip));
    paint::PaintChipRack(t, chips);
    const auto& deal = ButtonOf(L::kDeal);
    const auto& bet = ButtonOf(L::kBet);
    // One console spans both buttons, from Deal's left edge to Bet's right edge at Deal's height,
    // so Deal must stand to the left of Bet in the same row.
    paint::PaintButtonConsole(t, {deal.place.x, deal.place.y,
                                  bet.place.x + bet.size.width - deal.place.x, deal.size.height});
    paint::PaintRail(t, kRailTop);
    // One pixel larger than the layout's field on each side; the two fields below are painted at
    // their exact size.
    paint::PaintTextField(t, {L::kMoneyField.x - 1, L::kMoneyField.y - 1,
                              L::kMoneyFieldSize.width + 2, L::kMoneyFieldSize.height + 2});
    paint::PaintTextField(t, {L::kStatusBarPlace.x, L::kStatusBarPlace.y, L::kStatusBarSize.width,
                              L::kStatusBarSize.height});
    paint::PaintTextField(
        t, {L::kModeField.x, L::kModeField.y, L::kModeFieldWidth, L::kStatusBarSize.height});
    // Options, Help and Exit have no picture of their own when up: the table shows them.
    for (auto [id, which] : kRoundButtons) {
        const auto& b = ButtonOf(id);
        // Only the raised look goes on the table; PaintButtons in SheetPainter.cpp puts the
        // pressed pictures of the same three on the sheet.
        paint::PaintRoundButton(t, fonts, which, At(b.place, b.size), false, false);
    }
    sheet.Paste(t, 0, 0);
}

}  // namespace csart
