#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "art/Shapes.h"
#include "bj/table/TableLayout.h"
#include "blackjack/Painters.h"

namespace bjart {

namespace {

namespace L = bj::layout;

constexpr int kW = L::kCard.width;
constexpr int kH = L::kCard.height;
constexpr double kCornerRadius = 4.0;
const art::Rect kAll{0, 0, kW, kH};

bool IsRed(int suit) {
    return suit == 1 || suit == 3;
}

Rgb SuitColour(int suit) {
    return IsRed(suit) ? kCardRed : kBlack;
}

art::Shape Outline() {
    return art::RoundRect(0, 0, kW, kH, kCornerRadius);
}

// White face with a thin grey edge, on felt so the anti-aliased corners suit the table.
art::Canvas BlankFace() {
    art::Canvas c(kW, kH, kFeltDark);
    c.FillShape(kAll, Outline(), {150, 150, 150});
    c.FillShape(kAll, art::RoundRect(1, 1, kW - 2, kH - 2, kCornerRadius - 1), kCardWhite);
    return c;
}

void Pip(art::Canvas& c, int suit, double cx, double cy, double w, double h, bool turned) {
    art::Shape pip = art::SuitPip(static_cast<art::Suit>(suit), cx - w / 2, cy - h / 2, w, h);
    if (turned)
        pip = art::Turned(pip, cx, cy);
    c.FillShape({static_cast<int>(cx - w), static_cast<int>(cy - h), static_cast<int>(2 * w) + 2,
                 static_cast<int>(2 * h) + 2},
                pip, SuitColour(suit));
}

const char* RankText(int value) {
    static const std::array<const char*, 14> kRanks = {"",  "A", "2", "3",  "4", "5", "6",
                                                       "7", "8", "9", "10", "J", "Q", "K"};
    return kRanks[static_cast<unsigned>(value)];
}

// Rank and a small pip in the top-left corner, then the same turned into the bottom right.
void CornerIndex(art::Canvas& c, const Fonts& fonts, int suit, int value) {
    const char* rank = RankText(value);
    int size = value == 10 ? 10 : 11;
    double width = fonts.sansBold.Measure(rank, size);
    double x = 7.0 - width / 2.0;
    if (value == 10)
        x -= 0.5;
    fonts.sansBold.Draw(c, rank, std::max(1.0, x), 12, size, SuitColour(suit));
    Pip(c, suit, 7, 18, 7, 8, false);
    for (int y = 0; y < 24; ++y)
        for (int xx = 0; xx < 14; ++xx) c.Set(kW - 1 - xx, kH - 1 - y, c.At(xx, y));
}

// Centres of the pips of value 2..10, as (column, row) with rows 0..1 from top to bottom.
struct PipPlace {
    int column;  // 0 left, 1 middle, 2 right
    double row;
};

struct PipLayout {
    int count;
    PipPlace places[10];
};

constexpr double kThird = 1.0 / 3, kTwoThirds = 2.0 / 3, kSixth = 1.0 / 6, kFiveSixths = 5.0 / 6;
// The standard arrangements, index 0 for the two.
constexpr PipLayout kPipLayouts[9] = {
    {2, {{1, 0}, {1, 1}}},
    {3, {{1, 0}, {1, 0.5}, {1, 1}}},
    {4, {{0, 0}, {2, 0}, {0, 1}, {2, 1}}},
    {5, {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {1, 0.5}}},
    {6, {{0, 0}, {2, 0}, {0, 0.5}, {2, 0.5}, {0, 1}, {2, 1}}},
    {7, {{0, 0}, {2, 0}, {0, 0.5}, {2, 0.5}, {0, 1}, {2, 1}, {1, 0.25}}},
    {8, {{0, 0}, {2, 0}, {0, 0.5}, {2, 0.5}, {0, 1}, {2, 1}, {1, 0.25}, {1, 0.75}}},
    {9,
     {{0, 0},
      {2, 0},
      {0, kThird},
      {2, kThird},
      {0, kTwoThirds},
      {2, kTwoThirds},
      {0, 1},
      {2, 1},
      {1, 0.5}}},
    {10,
     {{0, 0},
      {2, 0},
      {0, kThird},
      {2, kThird},
      {0, kTwoThirds},
      {2, kTwoThirds},
      {0, 1},
      {2, 1},
      {1, kSixth},
      {1, kFiveSixths}}},
};

void Pips(art::Canvas& c, int suit, int value) {
    constexpr double kColumns[] = {18.0, 26.5, 35.0};
    constexpr double kTop = 15.0, kBottom = 58.0;
    const PipLayout& layout = kPipLayouts[value - 2];
    for (int i = 0; i < layout.count; ++i) {
        const PipPlace& p = layout.places[i];
        double cy = kTop + (kBottom - kTop) * p.row;
        Pip(c, suit, kColumns[p.column], cy, 10, 11, p.row > 0.5);
    }
}

void Ace(art::Canvas& c, int suit) {
    double size = suit == 0 ? 26 : 20;
    Pip(c, suit, 26.5, 36.5, size, size * 1.08, false);
    if (suit == 0)  // the ace of spades carries a little flourish
        c.FillShape(kAll, art::Ring(26.5, 36.5, 17, 18, 0.8), kGoldDark);
}

// The upper half of a court figure inside the frame; the lower half is it turned. Each
// figure is two colours (the suit's and a second) with gold, and carries its own token:
// the king a sword, the queen a flower, the jack a halberd.
void CourtHalf(art::Canvas& c, const Fonts& fonts, int suit, int value) {
    Rgb robe = SuitColour(suit);
    Rgb second = IsRed(suit) ? kRoyalBlue : Rgb{200, 30, 40};
    const double cx = 26.5;
    // Robe from the shoulders down to the middle line, a panel of the second colour down
    // its front, gold trim at the hem of the collar.
    c.FillShape(kAll,
                art::Polygon({{cx - 12, 36.5},
                              {cx - 10.5, 28.5},
                              {cx - 5, 25.5},
                              {cx + 5, 25.5},
                              {cx + 10.5, 28.5},
                              {cx + 12, 36.5}}),
                robe);
    c.FillShape(kAll,
                art::Polygon({{cx - 3, 26}, {cx + 3, 26}, {cx + 4.5, 36.5}, {cx - 4.5, 36.5}}),
                second);
    for (double yy = 29; yy < 36; yy += 3) c.FillShape(kAll, art::Ellipse(cx, yy, 0.9, 0.9), kGold);
    c.FillShape(
        kAll,
        art::Polygon({{cx - 6, 25}, {cx + 6, 25}, {cx + 4.5, 27.6}, {cx, 28.6}, {cx - 4.5, 27.6}}),
        kGold);
    // Hair behind the head: the queen's long and fair, the others short and dark.
    Rgb hair = value == 12 ? Rgb{226, 172, 44} : Rgb{110, 62, 26};
    if (value == 12)
        c.FillShape(kAll, art::RoundRect(cx - 6.5, 14.5, 13, 12, 5), hair);
    else
        c.FillShape(kAll, art::Ellipse(cx, 18.5, 5.6, 5.2), hair);
    c.FillShape(kAll, art::Ellipse(cx, 19.8, 4.3, 4.9), kSkin);
    c.FillShape(kAll, art::Ellipse(cx - 1.7, 19.2, 0.65, 0.65), kBlack);
    c.FillShape(kAll, art::Ellipse(cx + 1.7, 19.2, 0.65, 0.65), kBlack);
    c.FillShape(kAll, art::Ellipse(cx, 22.6, 1.3, 0.5), {190, 60, 60});
    if (value == 13) {
        // Beard, crown and sword.
        c.FillShape(
            kAll,
            art::Polygon({{cx - 4.4, 21}, {cx + 4.4, 21}, {cx + 2, 26}, {cx, 26.8}, {cx - 2, 26}}),
            {236, 236, 230});
        c.FillShape(kAll,
                    art::Polygon({{cx - 5, 15.5},
                                  {cx - 5.5, 10},
                                  {cx - 2.7, 12.8},
                                  {cx, 9.4},
                                  {cx + 2.7, 12.8},
                                  {cx + 5.5, 10},
                                  {cx + 5, 15.5}}),
                    kGold);
        c.FillShape(kAll, art::Ellipse(cx, 13.8, 0.9, 0.9), second);
        c.FillShape(kAll, art::RoundRect(36.2, 11, 1.6, 24, 0.6), {200, 204, 212});
        c.FillShape(kAll, art::RoundRect(34, 28, 6, 1.6, 0.6), kGold);
    } else if (value == 12) {
        // A tiara and a flower on its stem.
        c.FillShape(kAll,
                    art::Polygon({{cx - 4.5, 15.4},
                                  {cx - 3.5, 12.6},
                                  {cx - 1.5, 13.8},
                                  {cx, 11.4},
                                  {cx + 1.5, 13.8},
                                  {cx + 3.5, 12.6},
                                  {cx + 4.5, 15.4}}),
                    kGold);
        c.FillShape(kAll, art::RoundRect(36.3, 22, 1.0, 13, 0.5), {40, 120, 50});
        for (int k = 0; k < 5; ++k) {
            double a = k * 2 * 3.14159265 / 5;
            c.FillShape(kAll,
                        art::Ellipse(36.8 + 2.1 * std::cos(a), 20 + 2.1 * std::sin(a), 1.5, 1.5),
                        second);
        }
        c.FillShape(kAll, art::Ellipse(36.8, 20, 1.1, 1.1), kGold);
    } else {
        // A cap with a feather, and a halberd.
        c.FillShape(
            kAll, art::Polygon({{cx - 5.8, 16.4}, {cx - 4, 12.2}, {cx + 4, 12.2}, {cx + 6, 16.4}}),
            second);
        c.FillShape(kAll, art::Polygon({{cx + 3, 12.8}, {cx + 9, 8.8}, {cx + 5, 14}}), kGold);
        c.FillShape(kAll, art::RoundRect(15.6, 13, 1.2, 23, 0.5), {130, 84, 40});
        c.FillShape(kAll, art::Polygon({{16.2, 10}, {19.5, 13.5}, {16.2, 17}, {13.2, 13.5}}),
                    {200, 204, 212});
    }
    fonts.serifBold.Draw(c, RankText(value), 12.8, 19, 8, robe);
}

void Court(art::Canvas& c, const Fonts& fonts, int suit, int value) {
    // Frame of the picture.
    const art::Rect frame{11, 9, 31, 55};
    c.FillRect(frame, {250, 240, 205});
    CourtHalf(c, fonts, suit, value);
    // The lower half: the upper turned about the card's centre.
    for (int y = frame.y; y < 37; ++y)
        for (int x = frame.x; x < frame.x + frame.width; ++x)
            c.Set(kW - 1 - x, kH - 1 - y, c.At(x, y));
    c.FillShape(kAll, art::Polygon({{11, 36}, {42, 36}, {42, 37}, {11, 37}}), kGoldDark, 0.6);
    Rgb line = SuitColour(suit);
    c.FillRect({frame.x, frame.y, frame.width, 1}, line);
    c.FillRect({frame.x, frame.y + frame.height - 1, frame.width, 1}, line);
    c.FillRect({frame.x, frame.y, 1, frame.height}, line);
    c.FillRect({frame.x + frame.width - 1, frame.y, 1, frame.height}, line);
}

}  // namespace

void PaintCard(art::Canvas& sheet, const Fonts& fonts, int suit, int value, int x, int y) {
    art::Canvas c = BlankFace();
    if (value == 1)
        Ace(c, suit);
    else if (value <= 10)
        Pips(c, suit, value);
    else
        Court(c, fonts, suit, value);
    CornerIndex(c, fonts, suit, value);
    c.KeyOutside(kAll, Outline(), kSpriteKey);
    sheet.Paste(c, x, y);
}

void PaintCardBack(art::Canvas& sheet, int x, int y) {
    art::Canvas c(kW, kH, kFeltDark);
    c.FillShape(kAll, Outline(), {150, 150, 150});
    c.FillShape(kAll, art::RoundRect(1, 1, kW - 2, kH - 2, kCornerRadius - 1), kCardWhite);
    const art::Rect inner{4, 4, kW - 8, kH - 8};
    // A lattice of diamonds in two reds, with a gold line round it.
    c.PaintShape(inner, art::RoundRect(4, 4, kW - 8, kH - 8, 2), [](int px, int py) {
        int u = (px + py) % 8, v = (px - py + 80) % 8;
        bool line = u == 0 || v == 0;
        bool dot = u == 4 && v == 4;
        if (line)
            return Rgb{214, 80, 90};
        if (dot)
            return Rgb{250, 220, 150};
        return kBackRed;
    });
    c.FillShape(kAll,
                art::Minus(art::RoundRect(4, 4, kW - 8, kH - 8, 2),
                           art::RoundRect(5, 5, kW - 10, kH - 10, 1.5)),
                kGold);
    c.FillShape(kAll, art::Ellipse(26.5, 36.5, 9, 11), kBackRed);
    c.FillShape(kAll, art::Ring(26.5, 36.5, 9, 11, 1.2), kGold);
    c.FillShape(kAll, art::SuitPip(art::Suit::kSpades, 21.5, 30.5, 10, 12), kGold);
    c.KeyOutside(kAll, Outline(), kSpriteKey);
    sheet.Paste(c, x, y);
}

}  // namespace bjart
