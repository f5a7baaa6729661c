/*
 * Composes the cashier's picture sheet: the whole screen, the pressed icon tiles, the captioned
 * buttons, the text colour, the font, the waiting picture and the frames of its animation. The
 * waiting picture and the frames are both cut from WaitingGround and drawn by the same spinner, so
 * a frame laid over the well fits without a seam. The spinner never clears its canvas, so each
 * picture starts from a fresh crop of the ground.
 */
#include <cmath>
#include <numbers>

#include "assets/art/Shapes.h"
#include "assets/cash/CashArt.h"
#include "assets/paint/BitmapFont.h"
#include "assets/paint/Buttons.h"

namespace cashart {

namespace {

namespace L = cash::layout;
using paint::kGold, paint::kGoldDark;

// A place of the screen within the waiting picture.
art::Rect InWaiting(const L::Rect& r) {
    return {r.x - L::kWaitingPicture.x, r.y - L::kWaitingPicture.y, r.width, r.height};
}

void Plate(art::Canvas& c, double x, double y, double w, double h, double radius, Rgb top,
           Rgb bottom, Rgb line) {
    const art::Rect all{0, 0, c.Width(), c.Height()};
    art::Shape outer = art::RoundRect(x, y, w, h, radius);
    // The gradient is measured from the plate's own top, not the canvas's: a row at y gets the top
    // colour and one at y + h the bottom colour.
    c.PaintShape(all, outer, [&](int, int py) { return art::Mix(top, bottom, (py - y) / h); });
    c.FillShape(all, art::Minus(outer, art::RoundRect(x + 1, y + 1, w - 2, h - 2, radius - 1)),
                line);
}

// The dots of the spinner: lit is the leading one's number, or -1 for all at rest.
void Spinner(art::Canvas& c, const Fonts& fonts, int lit, int frames) {
    const art::Rect all{0, 0, c.Width(), c.Height()};
    const double cx = c.Width() / 2.0, cy = c.Height() / 2.0;
    const Rgb dim{58, 70, 66}, bright{255, 240, 176};
    for (int i = 0; i < frames; ++i) {
        // Dot 0 stands at the top, because -pi/2 points up where y grows downwards; the dots then
        // follow clockwise. There are as many dots as frames, so one round of the animation lights
        // each dot once as the leader.
        const double a = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / frames;
        // Counts how many steps dot i trails the leader. With 8 frames and lit 1, dot 1 gives 0,
        // dot 0 gives 1 and dot 7 gives (1 - 7 + 8) % 8 = 2. Adding frames keeps the remainder
        // from going negative. At rest the count is frames itself, which glows as 0 as long as
        // there are more than two.
        const int behind = lit < 0 ? frames : (lit - i + frames) % frames;
        const double glow = behind == 0 ? 1.0 : behind == 1 ? 0.6 : behind == 2 ? 0.3 : 0.0;
        const double x = cx + 15.5 * std::cos(a), y = cy + 15.5 * std::sin(a);
        c.FillShape(all, art::Ellipse(x, y, 3.6, 3.6), art::Mix(dim, bright, glow));
    }
    // The dark disc lies 0.8 lower and is drawn first, so a thin edge of it shows under the coin.
    c.FillShape(all, art::Ellipse(cx, cy + 0.8, 8, 8), {120, 80, 20});
    c.FillShape(all, art::Ellipse(cx, cy, 8, 8), {236, 196, 92});
    c.FillShape(all, art::Ring(cx, cy, 6, 6, 0.9), {170, 122, 36});
    fonts.sansBold.DrawCentred(c, "$", cx, cy + 4, 11, {120, 80, 20});
}

void Buttons(art::Canvas& sheet, const Fonts& fonts) {
    for (const auto& b : L::kButtons) {
        // The two icon tiles are painted in PaintSheet, because they need the screen behind them.
        // Help gets no captioned pictures here.
        if (b.index == L::kHelp || b.index == L::kDepositIcon || b.index == L::kWithdrawIcon)
            continue;
        paint::PaintGameButton(sheet, fonts, b.caption, At(b.normal, b.size), false);
        paint::PaintGameButton(sheet, fonts, b.caption, At(b.pressed, b.size), true);
    }
}

// The waiting picture with the animation's well empty.
art::Canvas WaitingGround(const Fonts& fonts) {
    const L::Rect& w = L::kWaitingPicture;
    art::Canvas c(w.width, w.height, {0, 0, 0});
    Plate(c, 1, 1, w.width - 2, w.height - 2, 10, {34, 46, 50}, {12, 16, 18}, kGoldDark);
    // The information panel's field, a little larger than the panel, so its texts, which
    // start at the panel's edge, stand clear of the frame.
    const art::Rect panel = InWaiting(L::kInformationPanel);
    // The field reaches past the panel by 8 pixels at the left, 7 at the right, 6 above and 5
    // below.
    Plate(c, panel.x - 8, panel.y - 6, panel.width + 15, panel.height + 11, 6, {26, 30, 36},
          {8, 10, 12}, kGoldDark);
    // The animation's well, and the slot the OK button sits in.
    const art::Rect anim = InWaiting(L::kWaitingAnimation);
    // The spinner centres itself on its own canvas. That is this same point only because its
    // canvas is cropped to exactly kWaitingAnimation.
    const double cx = anim.x + anim.width / 2.0, cy = anim.y + anim.height / 2.0;
    const art::Rect all{0, 0, c.Width(), c.Height()};
    c.FillShape(all, art::Ellipse(cx, cy, 27, 27), {6, 8, 10});
    c.FillShape(all, art::Ring(cx, cy, 27, 27, 1.6), kGold);
    fonts.sansBold.DrawCentred(c, "CASHIER", cx, cy + 44, 10, kGoldDark);
    // The button's place is given on the screen, so it has to be moved into the picture like the
    // other places.
    const art::Rect ok = InWaiting({L::ButtonOf(L::kOk).place.x, L::ButtonOf(L::kOk).place.y,
                                    L::kButton.width, L::kButton.height});
    c.FillShape(all, art::RoundRect(ok.x - 1, ok.y - 1, ok.width + 2, ok.height + 2, 3), {4, 6, 8});
    return c;
}

}  // namespace

art::Canvas PaintWaitingPicture(const Fonts& fonts) {
    art::Canvas c = WaitingGround(fonts);
    const art::Rect anim = InWaiting(L::kWaitingAnimation);
    art::Canvas rest = c.Crop(anim);
    // -1 leaves all the dots dim: this is the picture at rest, without a leading dot.
    PaintWaitingFrame(rest, fonts, -1, L::kAnimationFrames);
    c.Paste(rest, anim.x, anim.y);
    return c;
}

// Draws on top of what the frame already holds. k is the leading dot, from 0 to frames - 1, or
// negative for none.
void PaintWaitingFrame(art::Canvas& frame, const Fonts& fonts, int k, int frames) {
    Spinner(frame, fonts, k, frames);
}

art::Canvas PaintSheet(const Fonts& fonts) {
    // Whatever no picture covers stays the key: nothing there is ever shown.
    art::Canvas sheet(L::kSheet.width, L::kSheet.height, paint::kSpriteKey);
    sheet.Paste(PaintScreen(fonts, true), 0, 0);
    // A second screen without icons is needed because the first already shows the raised tiles,
    // which would otherwise lie under the pressed ones.
    const art::Canvas bare = PaintScreen(fonts, false);
    for (auto [index, icon] :
         {std::pair{L::kDepositIcon, Icon::kDeposit}, {L::kWithdrawIcon, Icon::kWithdraw}}) {
        const auto& b = L::ButtonOf(index);
        art::Canvas c = bare.Crop(At(b.place, b.size));
        PaintIconTile(c, fonts, icon, true, {0, 0, b.size.width, b.size.height});
        // Pasted whole, unlike in PaintScreen: pixels in the key colour are carried over to the
        // sheet as they are.
        sheet.Paste(c, b.pressed.x, b.pressed.y);
    }
    Buttons(sheet, fonts);
    sheet.Set(L::kTextColourPixel.x, L::kTextColourPixel.y, kTextColour);
    paint::PaintFont(sheet, fonts, {0, L::kFontRows, L::kFontCell, L::kFontHeight});
    sheet.Paste(PaintWaitingPicture(fonts), L::kWaitingPictureSource.x, L::kWaitingPictureSource.y);
    const art::Canvas ground = WaitingGround(fonts);
    for (int k = 0; k < L::kAnimationFrames; ++k) {
        // Cropped anew for each k; drawing on the last frame would leave its dollar sign and dots
        // under the new ones.
        art::Canvas frame = ground.Crop(InWaiting(L::kWaitingAnimation));
        PaintWaitingFrame(frame, fonts, k, L::kAnimationFrames);
        sheet.Paste(frame, L::AnimationFrame(k).x, L::AnimationFrame(k).y);
    }
    return sheet;
}

}  // namespace cashart
