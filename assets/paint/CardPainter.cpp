#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "assets/art/Shapes.h"
#include "assets/paint/Cards.h"
#include "assets/paint/Scale.h"

namespace paint {

namespace {

// The size the look was drawn at; every coordinate below is in it.
constexpr int kW = 53;
constexpr int kH = 73;
constexpr double kCornerRadius = 4.0;

// A card being painted: its canvas and the design scaled onto it.
struct Face {
    Face(int width, int height, Rgb ground)
        : s(kW, kH, width, height), c(width, height, ground), all{0, 0, width, height} {}
    void Fill(art::Shape shape, Rgb colour, double opacity = 1.0) {
        c.FillShape(all, s(std::move(shape)), colour, opacity);
    }
    Scale s;  // first: it refuses a size with nothing to paint
    art::Canvas c;
    art::Rect all;
};

bool IsRed(int suit) {
    return suit == 1 || suit == 3;
}

Rgb SuitColour(int suit) {
    return IsRed(suit) ? kCardRed : kBlack;
}

art::Shape Outline() {
    return art::RoundRect(0, 0, kW, kH, kCornerRadius);
}

// White with a thin grey edge, on felt so the anti-aliased corners suit the table.
Face Blank(const art::Rect& at) {
    Face f(at.width, at.height, kFeltDark);
    f.Fill(Outline(), {150, 150, 150});
    f.Fill(art::RoundRect(1, 1, kW - 2, kH - 2, kCornerRadius - 1), kCardWhite);
    return f;
}

void Pip(Face& f, int suit, double cx, double cy, double w, double h, bool turned) {
    art::Shape pip = art::SuitPip(static_cast<art::Suit>(suit), cx - w / 2, cy - h / 2, w, h);
    if (turned)
        pip = art::Turned(pip, cx, cy);
    f.c.FillShape(f.s.Box({static_cast<int>(cx - w), static_cast<int>(cy - h),
                           static_cast<int>(2 * w) + 2, static_cast<int>(2 * h) + 2}),
                  f.s(pip), SuitColour(suit));
}

const char* RankText(int value) {
    static const std::array<const char*, 14> kRanks = {"",  "A", "2", "3",  "4", "5", "6",
                                                       "7", "8", "9", "10", "J", "Q", "K"};
    return kRanks[static_cast<unsigned>(value)];
}

// Rank and a small pip in the top-left corner, then the same turned into the bottom right.
void CornerIndex(Face& f, const Fonts& fonts, int suit, int value) {
    const char* rank = RankText(value);
    int size = f.s.Pixels(value == 10 ? 10 : 11);
    double width = fonts.sansBold.Measure(rank, size);
    double x = f.s.X(7.0) - width / 2.0;
    if (value == 10)
        x -= f.s.X(0.5);
    fonts.sansBold.Draw(f.c, rank, std::max(1.0, x), f.s.Y(12), size, SuitColour(suit));
    Pip(f, suit, 7, 18, 7, 8, false);
    const art::Rect corner = f.s.Box({0, 0, 14, 24});
    const int w = f.c.Width(), h = f.c.Height();
    for (int y = 0; y < corner.height; ++y)
        for (int xx = 0; xx < corner.width; ++xx) f.c.Set(w - 1 - xx, h - 1 - y, f.c.At(xx, y));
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

void Pips(Face& f, int suit, int value) {
    constexpr double kColumns[] = {18.0, 26.5, 35.0};
    constexpr double kTop = 15.0, kBottom = 58.0;
    const PipLayout& layout = kPipLayouts[value - 2];
    for (int i = 0; i < layout.count; ++i) {
        const PipPlace& p = layout.places[i];
        double cy = kTop + (kBottom - kTop) * p.row;
        Pip(f, suit, kColumns[p.column], cy, 10, 11, p.row > 0.5);
    }
}

void Ace(Face& f, int suit) {
    double size = suit == 0 ? 26 : 20;
    Pip(f, suit, 26.5, 36.5, size, size * 1.08, false);
    if (suit == 0)  // the ace of spades carries a little flourish
        f.Fill(art::Ring(26.5, 36.5, 17, 18, 0.8), kGoldDark);
}

// The upper half of a court figure inside the frame; the lower half is it turned. Each
// figure is two colours (the suit's and a second) with gold, and carries its own token:
// the king a sword, the queen a flower, the jack a halberd.
void CourtHalf(Face& f, const Fonts& fonts, int suit, int value) {
    Rgb robe = SuitColour(suit);
    Rgb second = IsRed(suit) ? kRoyalBlue : Rgb{200, 30, 40};
    const double cx = 26.5;
    // Robe from the shoulders down to the middle line, a panel of the second colour down
    // its front, gold trim at the hem of the collar.
    f.Fill(art::Polygon({{cx - 12, 36.5},
                         {cx - 10.5, 28.5},
                         {cx - 5, 25.5},
                         {cx + 5, 25.5},
                         {cx + 10.5, 28.5},
                         {cx + 12, 36.5}}),
           robe);
    f.Fill(art::Polygon({{cx - 3, 26}, {cx + 3, 26}, {cx + 4.5, 36.5}, {cx - 4.5, 36.5}}), second);
    for (double yy = 29; yy < 36; yy += 3) f.Fill(art::Ellipse(cx, yy, 0.9, 0.9), kGold);
    f.Fill(
        art::Polygon({{cx - 6, 25}, {cx + 6, 25}, {cx + 4.5, 27.6}, {cx, 28.6}, {cx - 4.5, 27.6}}),
        kGold);
    // Hair behind the head: the queen's long and fair, the others short and dark.
    Rgb hair = value == 12 ? Rgb{226, 172, 44} : Rgb{110, 62, 26};
    if (value == 12)
        f.Fill(art::RoundRect(cx - 6.5, 14.5, 13, 12, 5), hair);
    else
        f.Fill(art::Ellipse(cx, 18.5, 5.6, 5.2), hair);
    f.Fill(art::Ellipse(cx, 19.8, 4.3, 4.9), kSkin);
    f.Fill(art::Ellipse(cx - 1.7, 19.2, 0.65, 0.65), kBlack);
    f.Fill(art::Ellipse(cx + 1.7, 19.2, 0.65, 0.65), kBlack);
    f.Fill(art::Ellipse(cx, 22.6, 1.3, 0.5), {190, 60, 60});
    if (value == 13) {
        // Beard, crown and sword.
        f.Fill(

            art::Polygon({{cx - 4.4, 21}, {cx + 4.4, 21}, {cx + 2, 26}, {cx, 26.8}, {cx - 2, 26}}),
            {236, 236, 230});
        f.Fill(art::Polygon({{cx - 5, 15.5},
                             {cx - 5.5, 10},
                             {cx - 2.7, 12.8},
                             {cx, 9.4},
                             {cx + 2.7, 12.8},
                             {cx + 5.5, 10},
                             {cx + 5, 15.5}}),
               kGold);
        f.Fill(art::Ellipse(cx, 13.8, 0.9, 0.9), second);
        f.Fill(art::RoundRect(36.2, 11, 1.6, 24, 0.6), {200, 204, 212});
        f.Fill(art::RoundRect(34, 28, 6, 1.6, 0.6), kGold);
    } else if (value == 12) {
        // A tiara and a flower on its stem.
        f.Fill(art::Polygon({{cx - 4.5, 15.4},
                             {cx - 3.5, 12.6},
                             {cx - 1.5, 13.8},
                             {cx, 11.4},
                             {cx + 1.5, 13.8},
                             {cx + 3.5, 12.6},
                             {cx + 4.5, 15.4}}),
               kGold);
        f.Fill(art::RoundRect(36.3, 22, 1.0, 13, 0.5), {40, 120, 50});
        for (int k = 0; k < 5; ++k) {
            double a = k * 2 * 3.14159265 / 5;
            f.Fill(art::Ellipse(36.8 + 2.1 * std::cos(a), 20 + 2.1 * std::sin(a), 1.5, 1.5),
                   second);
        }
        f.Fill(art::Ellipse(36.8, 20, 1.1, 1.1), kGold);
    } else {
        // A cap with a feather, and a halberd.
        f.Fill(art::Polygon({{cx - 5.8, 16.4}, {cx - 4, 12.2}, {cx + 4, 12.2}, {cx + 6, 16.4}}),
               second);
        f.Fill(art::Polygon({{cx + 3, 12.8}, {cx + 9, 8.8}, {cx + 5, 14}}), kGold);
        f.Fill(art::RoundRect(15.6, 13, 1.2, 23, 0.5), {130, 84, 40});
        f.Fill(art::Polygon({{16.2, 10}, {19.5, 13.5}, {16.2, 17}, {13.2, 13.5}}), {200, 204, 212});
    }
    fonts.serifBold.Draw(f.c, RankText(value), f.s.X(12.8), f.s.Y(19), f.s.Pixels(8), robe);
}

void Court(Face& f, const Fonts& fonts, int suit, int value) {
    art::Canvas& c = f.c;
    const int w = c.Width(), h = c.Height();
    // Frame of the picture.
    const art::Rect frame = f.s.Box({11, 9, 31, 55});
    c.FillRect(frame, {250, 240, 205});
    CourtHalf(f, fonts, suit, value);
    // The lower half: the upper turned about the card's centre.
    for (int y = frame.y; y < (h + 1) / 2; ++y)
        for (int x = frame.x; x < frame.x + frame.width; ++x)
            c.Set(w - 1 - x, h - 1 - y, c.At(x, y));
    f.Fill(art::Polygon({{11, 36}, {42, 36}, {42, 37}, {11, 37}}), kGoldDark, 0.6);
    Rgb line = SuitColour(suit);
    c.FillRect({frame.x, frame.y, frame.width, 1}, line);
    c.FillRect({frame.x, frame.y + frame.height - 1, frame.width, 1}, line);
    c.FillRect({frame.x, frame.y, 1, frame.height}, line);
    c.FillRect({frame.x + frame.width - 1, frame.y, 1, frame.height}, line);
}

}  // namespace

void PaintCard(art::Canvas& sheet, const Fonts& fonts, int suit, int value, const art::Rect& at) {
    if (suit < 0 || suit > 3 || value < 1 || value > 13)
        throw std::invalid_argument("no card of suit " + std::to_string(suit) + " and value " +
                                    std::to_string(value));
    Face f = Blank(at);
    if (value == 1)
        Ace(f, suit);
    else if (value <= 10)
        Pips(f, suit, value);
    else
        Court(f, fonts, suit, value);
    CornerIndex(f, fonts, suit, value);
    f.c.KeyOutside(f.all, f.s(Outline()), kSpriteKey);
    sheet.Paste(f.c, at.x, at.y);
}

void PaintCardBack(art::Canvas& sheet, const art::Rect& at) {
    Face f = Blank(at);
    // A lattice of diamonds in two reds, with a gold line round it; the lattice keeps its
    // pixel size whatever the card's.
    art::Shape field = art::RoundRect(4, 4, kW - 8, kH - 8, 2);
    f.c.PaintShape(f.s.Box({4, 4, kW - 8, kH - 8}), f.s(field), [](int px, int py) {
        int u = (px + py) % 8, v = ((px - py) % 8 + 8) % 8;
        bool line = u == 0 || v == 0;
        bool dot = u == 4 && v == 4;
        if (line)
            return Rgb{214, 80, 90};
        if (dot)
            return Rgb{250, 220, 150};
        return kBackRed;
    });
    f.Fill(art::Minus(field, art::RoundRect(5, 5, kW - 10, kH - 10, 1.5)), kGold);
    f.Fill(art::Ellipse(26.5, 36.5, 9, 11), kBackRed);
    f.Fill(art::Ring(26.5, 36.5, 9, 11, 1.2), kGold);
    f.Fill(art::SuitPip(art::Suit::kSpades, 21.5, 30.5, 10, 12), kGold);
    f.c.KeyOutside(f.all, f.s(Outline()), kSpriteKey);
    sheet.Paste(f.c, at.x, at.y);
}

}  // namespace paint
