/*
 * Paints the cashier's screen on one canvas, from back to front: felt, header, account row,
 * description field, button inset and slots, emblem, frame. Each painter draws over what is
 * already there, so the order of the calls in PaintScreen decides what stays in view. Places come
 * from the shared layout, mixed with fixed coordinates for the decoration. PaintScreen can stop
 * before the deposit and withdraw tiles; SheetPainter.cpp uses that bare screen as the ground for
 * their pressed pictures.
 */
#include <algorithm>
#include <cmath>

#include "assets/art/Shapes.h"
#include "assets/cash/CashArt.h"
#include "assets/paint/Fields.h"
#include "assets/paint/Icons.h"
#include "assets/paint/TableParts.h"

namespace cashart {

namespace {

namespace L = cash::layout;
using paint::kGold, paint::kGoldDark;

constexpr int kW = L::kScreen.width;
constexpr int kH = L::kScreen.height;
// The wooden header with the title, and the gold line under it.
constexpr int kHeaderBottom = 45;
constexpr Rgb kLabel = {236, 214, 150};

void Body(art::Canvas& s) {
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // The light falls with the squared distance from (200, 150). Without grain it is 1.08
            // there and about 0.55 at the top left corner, where dx is -0.77 and dy is -0.68.
            double dx = (x - 200.0) / 260.0, dy = (y - 150.0) / 220.0;
            double light = 1.08 - 0.5 * (dx * dx + dy * dy) + 0.035 * paint::Grain(x, y);
            s.Set(x, y,
                  art::Scale(art::Mix({24, 96, 56}, paint::kFeltDark, y / double(kH)), light));
        }
}

void Header(art::Canvas& s, const Fonts& fonts) {
    for (int y = 0; y < kHeaderBottom; ++y)
        for (int x = 0; x < kW; ++x) {
            // The integer x / 7 gives seven neighbouring pixels the same grain, which draws the
            // wood out into streaks along the row; the second term adds a finer grain for each
            // pixel.
            double grain = 0.06 * paint::Grain(x / 7, y) + 0.03 * paint::Grain(x, y);
            // 0.45 * y is worked out first, so the division is not an integer one: the light runs
            // from 1.15 in row 0 to 0.71 in row 44.
            double light = 1.15 - 0.45 * y / kHeaderBottom + grain;
            s.Set(x, y, art::Scale(paint::kWood, light));
        }
    s.FillRect({0, kHeaderBottom, kW, 1}, kGold);
    s.FillRect({0, kHeaderBottom + 1, kW, 1}, kGoldDark);
    s.FillRect({0, kHeaderBottom + 2, kW, 1}, {6, 30, 16});
    // The dark copy lies one pixel right and down and goes first, so the gold letters cover all
    // but its edge, which reads as a shadow.
    fonts.serifBold.Draw(s, "CASHIER", 17, 32, 24, {40, 20, 6});
    fonts.serifBold.Draw(s, "CASHIER", 16, 31, 24, kGold);
    fonts.sans.Draw(s, "Deposits, withdrawals and your account", 156, 29, 10, {236, 214, 170});
}

// A dark rounded inset with a gold hairline: the ground of texts and buttons.
void Inset(art::Canvas& s, double x, double y, double w, double h, double radius, double shade) {
    // The casts drop the fractions of both the place and the size, together less than two pixels;
    // the 3 added to the size makes up for that, so the rectangle still reaches the far edge.
    const art::Rect near{static_cast<int>(x) - 1, static_cast<int>(y) - 1, static_cast<int>(w) + 3,
                         static_cast<int>(h) + 3};
    art::Shape outer = art::RoundRect(x, y, w, h, radius);
    s.FillShape(near, outer, {2, 14, 8}, shade);
    // Taking away the same shape one pixel smaller on each side leaves a line one pixel wide. The
    // inner radius is one less too, which keeps the corners even.
    s.FillShape(near, art::Minus(outer, art::RoundRect(x + 1, y + 1, w - 2, h - 2, radius - 1)),
                kGoldDark, 0.8);
}

// The player's name and balance, each in a field with its label before it.
void AccountRow(art::Canvas& s, const Fonts& fonts) {
    // A band across the screen, so the balance's field can reach its right edge.
    s.FillShape({0, 52, kW, 30}, art::RoundRect(-8, 53, kW + 16, 27, 4), {2, 14, 8}, 0.45);
    s.FillRect({0, 53, kW, 1}, kGoldDark);
    s.FillRect({0, 79, kW, 1}, kGoldDark);
    fonts.sansBold.Draw(s, "Select a transaction", 16, 71, 10, kLabel);
    // Only the first entry names std::pair; the second takes its type from it, so a further field
    // needs just its braces.
    for (auto [field, label] : {std::pair{L::kUserName, "Player"}, {L::kBalance, "Balance"}}) {
        // The box goes two pixels beyond the field at the left, top and bottom, but one at the
        // right.
        paint::PaintTextField(s, {field.x - 2, field.y - 2, field.width + 3, field.height + 4});
        double width = fonts.sans.Measure(label, 10);
        // The label is set by its measured width, so it ends six pixels before the field, four
        // before the painted box, however long it is.
        fonts.sans.Draw(s, label, field.x - 6 - width, field.y + 10, 10, kLabel);
    }
}

void Description(art::Canvas& s) {
    const auto& a = L::kDescriptionArea;
    // The gold goes down first, one pixel larger on each side, so that the field painted over it
    // leaves a thin border.
    s.FillRect({a.x - 1, a.y - 1, a.width + 2, a.height + 2}, kGoldDark);
    paint::PaintTextField(s, At(a));
}

// The recess a button sits in; a disabled button, which is not drawn, leaves it empty.
void ButtonSlot(art::Canvas& s, const L::ButtonPlace& b) {
    const art::Rect near{b.place.x - 2, b.place.y - 2, b.size.width + 4, b.size.height + 4};
    // One pixel larger than the button on each side, so a rim of the slot stays in view round a
    // button drawn at its place.
    s.FillShape(
        near, art::RoundRect(b.place.x - 1, b.place.y - 1, b.size.width + 2, b.size.height + 2, 3),
        {4, 10, 8}, 0.75);
    s.FillRect({b.place.x, b.place.y, b.size.width, 1}, {0, 0, 0});
}

// The cashier's emblem above the buttons.
void Emblem(art::Canvas& s) {
    const int size = 58;
    const paint::Picture icon = paint::PaintCashierIcon(size);
    const int x0 = 306, y0 = 86;
    s.FillShape({x0 - 8, y0 - 6, size + 16, size + 12},
                art::Ellipse(x0 + size / 2.0, y0 + size / 2.0 + 2, 34, 30), {2, 14, 8}, 0.2);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The icon's pixels lie row by row, size to a row. Its alpha of 0 to 255 becomes a
            // weight of 0 to 1, so soft edges blend into the ground.
            const art::Rgba& p = icon.pixels[static_cast<std::size_t>(y * size + x)];
            s.Blend(x0 + x, y0 + y, {p.r, p.g, p.b}, p.a / 255.0);
        }
}

void Frame(art::Canvas& s) {
    s.FillRect({0, 0, kW, 1}, kFrame);
    s.FillRect({0, kH - 1, kW, 1}, kFrame);
    s.FillRect({0, 0, 1, kH}, kFrame);
    s.FillRect({kW - 1, 0, 1, kH}, kFrame);
}

}  // namespace

art::Canvas PaintScreen(const Fonts& fonts, bool withIcons) {
    art::Canvas s(kW, kH);
    Body(s);
    Header(s, fonts);
    AccountRow(s, fonts);
    Description(s);
    Inset(s, 286, 150, 98, 100, 7, 0.4);
    for (int index : {L::kContinue, L::kViewLog, L::kExit}) ButtonSlot(s, L::ButtonOf(index));
    Emblem(s);
    // The frame must come before the key pixel, as it runs through the corners and would paint
    // over it.
    Frame(s);
    // The corner is the icons' key: the frame's colour on view.
    s.Set(L::kIconKeyPixel.x, L::kIconKeyPixel.y, paint::kSpriteKey);
    if (!withIcons)
        return s;
    for (auto [index, icon] :
         {std::pair{L::kDepositIcon, Icon::kDeposit}, {L::kWithdrawIcon, Icon::kWithdraw}}) {
        const auto& b = L::ButtonOf(index);
        // The tile starts as a copy of the finished screen, so whatever it lets through already
        // matches its surroundings.
        art::Canvas tile = s.Crop(At(b.place, b.size));
        PaintIconTile(tile, fonts, icon, false, {0, 0, b.size.width, b.size.height});
        // Pixels in the key colour are left out, so the screen stays in view there and no key
        // colour gets into the picture.
        for (int y = 0; y < b.size.height; ++y)
            for (int x = 0; x < b.size.width; ++x)
                if (tile.At(x, y) != paint::kSpriteKey)
                    s.Set(b.place.x + x, b.place.y + y, tile.At(x, y));
    }
    return s;
}

}  // namespace cashart
