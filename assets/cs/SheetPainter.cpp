#include <cmath>
#include <numbers>

#include "assets/art/Shapes.h"
#include "assets/cs/CsArt.h"
#include "assets/paint/BitmapFont.h"
#include "assets/paint/Buttons.h"
#include "assets/paint/Cards.h"
#include "assets/paint/Chips.h"
#include "assets/paint/Fields.h"

namespace csart {

namespace L = cs::layout;
using paint::Rgb;

namespace {

// The painters know suits as spades, hearts, clubs, diamonds and the ace as 1; a card
// number's row is its suit number and its column the value from the two.
void PaintCards(art::Canvas& sheet, const Fonts& fonts) {
    for (int n = 0; n < 52; ++n) {
        const int value = n % 13 + 2;
        paint::PaintCard(sheet, fonts, n / 13, value == 14 ? 1 : value,
                         At(L::CardFace(n), L::kCard));
    }
    for (int colour = 0; colour < 2; ++colour)
        sheet.Paste(CardBack(colour), L::kCardBack[colour].x, L::kCardBack[colour].y);
}

// A card back leaning by the angle, scaled to fit its frame, keyed outside.
void PaintLeaningCard(art::Canvas& sheet, const art::Canvas& back, double degrees,
                      const L::FlyFrame& frame) {
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double w = back.Width(), h = back.Height();
    const double fit =
        std::min(frame.size.width / (w * c + h * s), frame.size.height / (w * s + h * c));
    const double cx = frame.size.width / 2.0, cy = frame.size.height / 2.0;
    for (int y = 0; y < frame.size.height; ++y)
        for (int x = 0; x < frame.size.width; ++x) {
            // Back into the upright card: turn by -a, undo the scale.
            const double dx = (x + 0.5 - cx) / fit, dy = (y + 0.5 - cy) / fit;
            const double u = dx * c + dy * s + w / 2.0, v = -dx * s + dy * c + h / 2.0;
            Rgb colour = paint::kSpriteKey;
            if (u >= 0 && v >= 0 && u < w && v < h)
                colour = back.At(static_cast<int>(u), static_cast<int>(v));
            sheet.Set(frame.place.x + x, frame.place.y + y, colour);
        }
}

void PaintFlyingFrames(art::Canvas& sheet) {
    for (int colour = 0; colour < 2; ++colour) {
        const art::Canvas back = CardBack(colour);
        for (int k = 0; k < 3; ++k)
            PaintLeaningCard(sheet, back, L::kFlyLean[static_cast<std::size_t>(k)],
                             L::FlyingFrame(2 * k, colour));
    }
}

void PaintChips(art::Canvas& sheet, const Fonts& fonts) {
    for (std::size_t chip = 0; chip < L::kChipSprites.size(); ++chip)
        paint::PaintChip(sheet, fonts, L::kChipValuesCents[chip],
                         At(L::kChipSprites[chip], L::kChip));
}

void PaintButtons(art::Canvas& sheet, const Fonts& fonts) {
    for (const auto& b : L::kButtons) {
        if (const char* caption = L::ButtonCaption(b.id)) {
            paint::PaintGameButton(sheet, fonts, caption, At(b.enabledPicture, b.size), false);
            paint::PaintGameButton(sheet, fonts, caption, At(b.pressedPicture, b.size), true);
        }
    }
    for (auto [id, which] : kRoundButtons) {
        const auto& b = ButtonOf(id);
        paint::PaintRoundButton(sheet, fonts, which, At(b.pressedPicture, b.size), true, true);
    }
}

// A heap of gold chips under a banner: the big win, with the amount on the plate below it.
void PaintWinPanel(art::Canvas& sheet, const Fonts& fonts) {
    const art::Rect box = At(L::kWinPanel, L::kWinPanelSize);
    // Painted over dark felt, so its anti-aliased rim never mixes with the key colour.
    art::Canvas p(box.width, box.height, paint::kFeltDark);
    const art::Rect all{0, 0, box.width, box.height};
    const art::Shape outline = art::RoundRect(0, 0, box.width, box.height, 10);
    p.PaintShape(all, outline, [&](int, int y) {
        return art::Mix({60, 20, 70}, {24, 6, 30}, y / static_cast<double>(box.height));
    });
    p.FillShape(all, art::Minus(outline, art::RoundRect(2, 2, box.width - 4, box.height - 4, 8)),
                paint::kGold);
    fonts.serifBold.DrawCentred(p, "YOU", box.width / 2.0 - 1, 26, 20, paint::kGold);
    fonts.serifBold.DrawCentred(p, "WIN!", box.width / 2.0 - 1, 48, 22, paint::kGold);
    // Chips heaped in three rows, the top row smallest.
    const int rows[3][2] = {{5, 76}, {4, 66}, {3, 57}};
    for (int r = 0; r < 3; ++r) {
        const int n = rows[r][0];
        const double left = box.width / 2.0 - 1 - n * 9.5;
        for (int k = 0; k < n; ++k) {
            const double cx = left + 9.5 + 19 * k, cy = rows[r][1];
            p.FillShape(all, art::Ellipse(cx, cy + 2, 10, 6), {20, 10, 4});
            p.FillShape(all, art::Ellipse(cx, cy, 10, 6),
                        (k + r) % 2 ? paint::kGold : Rgb{200, 40, 50});
            p.FillShape(all, art::Ring(cx, cy, 7, 4, 1.2), paint::kWhite, 0.8);
        }
    }
    p.KeyOutside(all, art::RoundRect(0.5, 0.5, box.width - 1, box.height - 1, 10),
                 paint::kSpriteKey);
    sheet.Paste(p, box.x, box.y);
}

}  // namespace

art::Canvas CardBack(int colour) {
    art::Canvas back(L::kCard.width, L::kCard.height);
    paint::PaintCardBack(back, {0, 0, L::kCard.width, L::kCard.height});
    if (colour == 1) {
        // The second deck is blue: red and blue change places, white stays white.
        for (int y = 0; y < back.Height(); ++y)
            for (int x = 0; x < back.Width(); ++x) {
                const Rgb c = back.At(x, y);
                if (!(c == paint::kSpriteKey))
                    back.Set(x, y, {c.b, c.g, c.r});
            }
    }
    return back;
}

art::Canvas PaintSheet(const Fonts& fonts) {
    // Whatever no sprite covers stays the sprite key: nothing there is ever shown.
    art::Canvas sheet(L::kSheet.width, L::kSheet.height, paint::kSpriteKey);
    PaintTable(sheet, fonts);
    paint::PaintFont(sheet, fonts, {0, L::kFontRows, L::kFontCell, L::kFontHeight});
    PaintChips(sheet, fonts);
    paint::PaintLabelStrip(sheet, At(L::kTextPlate, L::kTextPlateSize));
    PaintCards(sheet, fonts);
    PaintFlyingFrames(sheet);
    PaintButtons(sheet, fonts);
    PaintWinPanel(sheet, fonts);
    return sheet;
}

std::vector<std::uint8_t> BuildHitMap() {
    // In id order, so where chips overlap the one drawn later (on top) owns the spot. The
    // ante spot is the ante circle; a button sharing another's place has no area.
    std::vector<paint::HitArea> areas;
    for (const auto& b : L::kButtons)
        if (b.sharesPlaceOf == 0)
            areas.push_back(
                {b.id, {b.place.x, b.place.y, b.size.width, b.size.height}, b.id == L::kAnteSpot});
    return paint::PaintHitMap(kHitMapSize, areas);
}

}  // namespace csart
