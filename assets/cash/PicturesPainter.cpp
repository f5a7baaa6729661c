/*
 * Paints the tiles of the Cashier's deposit and withdraw icons. A tile is built on a copy of its
 * piece of the sheet, in coordinates that start at 0, and pasted back when finished. The symbol on
 * it is put together from small vector drawings of coins, a card, notes and an arrow, laid out
 * from left to right in the direction the money goes. Selection changes the colours and how
 * strongly the symbol shows, not the geometry.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "assets/art/Shapes.h"
#include "assets/cash/CashArt.h"
#include "assets/paint/BitmapFont.h"
#include "assets/paint/Buttons.h"
#include "assets/paint/Fields.h"

namespace cashart {

namespace {

namespace L = cash::layout;
using paint::kGold, paint::kGoldDark;

// The tile is drawn in the icon's rectangle less its bottom rows, which the description's
// field below takes.
art::Rect TileBox(const art::Rect& at) {
    // The rows by which the icon reaches into the description field, plus one to keep clear of it.
    // If it reached in by 4 rows, spare would be 5 and an 80-row icon would get a box of 80 - 1 -
    // 5 = 74 rows. The deposit icon is measured for both tiles, so both must stand at the same
    // height.
    const int spare =
        L::ButtonOf(L::kDepositIcon).place.y + L::kIcon.height - L::kDescriptionArea.y + 1;
    return {at.x + 1, at.y + 1, at.width - 2, at.height - 1 - spare};
}

art::Shape TileShape(const art::Rect& at) {
    const art::Rect b = TileBox(at);
    return art::RoundRect(b.x, b.y, b.width, b.height, 8);
}

// Gold coins stacked, seen at an angle, the top one at (cx, top).
void Coins(art::Canvas& c, double cx, double top, int count, double rx) {
    const art::Rect all{0, 0, c.Width(), c.Height()};
    // From the lowest coin up, so each covers the back of the one beneath. With top 18 and count 4
    // the centres are at 33, 28, 23 and 18; the darker ellipse 2.5 lower is the coin's edge.
    for (int k = count - 1; k >= 0; --k) {
        const double y = top + 5.0 * k;
        c.FillShape(all, art::Ellipse(cx, y + 2.5, rx, rx * 0.42), {140, 96, 24});
        c.FillShape(all, art::Ellipse(cx, y, rx, rx * 0.42), {236, 196, 92});
        c.FillShape(all, art::Ring(cx, y, rx * 0.7, rx * 0.3, 1), {170, 122, 36});
    }
}

// A payment card with its chip and number.
void Card(art::Canvas& c, double x, double y) {
    const art::Rect all{0, 0, c.Width(), c.Height()};
    c.FillShape(all, art::RoundRect(x + 1, y + 2, 44, 29, 4), {0, 0, 0}, 0.45);
    c.PaintShape(all, art::RoundRect(x, y, 44, 29, 4), [&](int px, int py) {
        // The mean of the way across and the way down, so the shade runs diagonally: 0 at the top
        // left corner, 0.5 in the middle, 1 at the bottom right. Clamped because an edge pixel may
        // start just outside the card.
        double t = std::clamp(((px - x) / 44.0 + (py - y) / 29.0) / 2, 0.0, 1.0);
        return art::Mix({70, 120, 220}, {20, 40, 120}, t);
    });
    c.FillShape(all, art::RoundRect(x + 5, y + 8, 9, 7, 1.5), kGold);
    c.FillShape(all,
                art::Polygon(
                    {{x + 5, y + 11.2}, {x + 14, y + 11.2}, {x + 14, y + 11.8}, {x + 5, y + 11.8}}),
                kGoldDark);
    for (int k = 0; k < 4; ++k)
        c.FillShape(all, art::RoundRect(x + 5 + 9 * k, y + 19, 7, 2, 1), {220, 228, 250});
    c.FillShape(all, art::RoundRect(x + 5, y + 23.5, 16, 1.6, 0.8), {170, 190, 240});
}

// Banknotes fanned, the front one with its portrait's oval.
void Notes(art::Canvas& c, double x, double y) {
    const art::Rect all{0, 0, c.Width(), c.Height()};
    // The rearmost note first, 6 to the right and 8 up, so that the front one ends on top at (x,
    // y) itself. Drawn at x = 62, the fan reaches 62 + 6 + 40 = 108, just inside a tile 110 wide.
    for (int k = 2; k >= 0; --k) {
        const double dx = x + 3 * k, dy = y - 4 * k;
        c.FillShape(all, art::RoundRect(dx, dy, 40, 22, 2), {30, 80, 40});
        c.FillShape(all, art::RoundRect(dx + 1, dy + 1, 38, 20, 1.5), {140, 200, 130});
        c.FillShape(all, art::Ring(dx + 20, dy + 11, 6.5, 7, 1.2), {50, 120, 60});
        c.FillShape(all, art::Ellipse(dx + 20, dy + 11, 3.5, 4), {70, 140, 80});
        c.FillShape(all, art::Ellipse(dx + 6, dy + 11, 2.2, 2.2), {70, 140, 80});
        c.FillShape(all, art::Ellipse(dx + 34, dy + 11, 2.2, 2.2), {70, 140, 80});
    }
}

// A broad arrow to the right from x0 to x1 along y.
void Arrow(art::Canvas& c, double x0, double x1, double y, Rgb colour) {
    const art::Rect all{0, 0, c.Width(), c.Height()};
    // The outline moved by d both ways, so shadow and arrow share one shape. The head takes the
    // last 9 units: from 52 to 72 the shaft ends at 63.
    auto shape = [&](double d) {
        return art::Polygon({{x0 + d, y - 3.5 + d},
                             {x1 - 9 + d, y - 3.5 + d},
                             {x1 - 9 + d, y - 8.5 + d},
                             {x1 + d, y + d},
                             {x1 - 9 + d, y + 8.5 + d},
                             {x1 - 9 + d, y + 3.5 + d},
                             {x0 + d, y + 3.5 + d}});
    };
    c.FillShape(all, shape(1.2), {0, 0, 0}, 0.5);
    c.FillShape(all, shape(0), colour);
    // Cutting away everything from y - 1 down leaves the upper part of the arrow, which is painted
    // lighter as if lit from above.
    c.FillShape(
        all,
        art::Minus(shape(0), art::Polygon({{x0, y - 1}, {x1, y - 1}, {x1, y + 9}, {x0, y + 9}})),
        art::Mix(colour, {255, 255, 255}, 0.35));
}

void Symbol(art::Canvas& c, Icon icon) {
    if (icon == Icon::kDeposit) {
        // From the card into the casino's coins.
        Card(c, 9, 12);
        Arrow(c, 52, 72, 27, {70, 200, 100});
        Coins(c, 88, 18, 4, 13);
    } else {
        // From the casino's coins out as banknotes.
        Coins(c, 22, 18, 4, 13);
        Arrow(c, 37, 57, 27, {240, 150, 50});
        Notes(c, 62, 22);
    }
}

}  // namespace

void PaintIconTile(art::Canvas& sheet, const Fonts& fonts, Icon icon, bool selected,
                   const art::Rect& at) {
    // Starting from what the sheet already holds there lets the tile's rounded edge blend with its
    // real surroundings.
    art::Canvas c = sheet.Crop(at);
    const art::Rect all{0, 0, at.width, at.height};
    const art::Shape tile = TileShape(all);
    c.PaintShape(all, tile, [&](int, int py) {
        const double t = py / 74.0;
        return selected ? art::Mix({58, 72, 66}, {18, 26, 24}, t)
                        : art::Mix({30, 50, 40}, {12, 28, 20}, t);
    });
    // The symbol goes on a second copy, so c keeps the bare tile to fade towards. Where the symbol
    // painted nothing both copies are equal, and the mix leaves the tile as it was.
    art::Canvas symbol = c;
    Symbol(symbol, icon);
    // Unselected, the symbol lies faded on its tile.
    for (int y = 0; y < at.height; ++y)
        for (int x = 0; x < at.width; ++x)
            c.Set(x, y, selected ? symbol.At(x, y) : art::Mix(symbol.At(x, y), c.At(x, y), 0.6));
    const char* caption = icon == Icon::kDeposit ? "DEPOSIT" : "WITHDRAW";
    // Written after the fade, so the caption has exactly the colour chosen here and is not dimmed
    // a second time.
    fonts.sansBold.DrawCentred(c, caption, at.width / 2.0, 67, 11,
                               selected ? Rgb{255, 236, 170} : Rgb{120, 140, 124});
    const art::Rect box = TileBox(all);
    c.FillShape(all,
                art::Minus(tile, art::RoundRect(box.x + 1.5, box.y + 1.5, box.width - 3,
                                                box.height - 3, 6.5)),
                selected ? kGold : Rgb{60, 86, 70});
    // Keyed after all drawing and with the same shape as the fill, so the cut follows the rim just
    // painted.
    c.KeyOutside(all, tile, paint::kSpriteKey);
    sheet.Paste(c, at.x, at.y);
}

}  // namespace cashart
