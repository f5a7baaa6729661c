/*
 * Composes the sprite sheet: the cabinet first, then the font, cards, markers, coins, tray frames,
 * lit board and buttons, each at its place in the layout. Sprites with rounded outlines are
 * painted on a small canvas or directly on the sheet and then keyed outside their shape. Pressed
 * round buttons and selected coins are not keyed; they are painted on crops of the cabinet, so
 * PaintSheet has to build the cabinet before them and pass it on.
 */
#include "assets/art/Shapes.h"
#include "assets/paint/BitmapFont.h"
#include "assets/paint/Buttons.h"
#include "assets/paint/Cards.h"
#include "assets/paint/Chips.h"
#include "assets/vp/VpArt.h"

namespace vpart {

namespace {

namespace L = vp::layout;
using paint::Rgb;

void PaintCards(art::Canvas& sheet, const Fonts& fonts) {
    // Values run from 1 to 13 and rows from 0 to 3, the same pair that picks the card's place on
    // the sheet.
    for (int row = 0; row < 4; ++row)
        for (int value = 1; value <= 13; ++value)
            paint::PaintCard(sheet, fonts, row, value, At(L::CardFace(row, value), L::kCard));
    paint::PaintCardBack(sheet, At(L::kCardBack, L::kCard));
}

// The plate laid over a held card, keyed outside its rounded corners.
void PaintHeldMarker(art::Canvas& sheet, const Fonts& fonts) {
    const art::Rect at = At(L::kHeldMarkerSprite, L::kHeldMarker);
    art::Canvas c(at.width, at.height, paint::kSpriteKey);
    const art::Rect all{0, 0, at.width, at.height};
    art::Shape plate = art::RoundRect(0, 0, at.width, at.height, 4);
    c.PaintShape(all, plate, [&](int, int py) {
        return art::Mix({230, 30, 40}, {140, 8, 20}, py / double(at.height));
    });
    c.FillShape(all,
                art::Minus(plate, art::RoundRect(1.2, 1.2, at.width - 2.4, at.height - 2.4, 3)),
                paint::kGold);
    fonts.sansBold.DrawCentred(c, "HELD", at.width / 2.0, 11.5, 11, {255, 250, 230});
    // Comes last, so that no paint is left outside the rounded corners.
    c.KeyOutside(all, plate, paint::kSpriteKey);
    sheet.Paste(c, at.x, at.y);
}

void PaintSlotCoin(art::Canvas& sheet, const Fonts& fonts) {
    const art::Rect at = At(L::kCoinSprite, L::kCoin);
    art::Canvas c(at.width, at.height, paint::kSpriteKey);
    const art::Rect all{0, 0, at.width, at.height};
    PaintCoin(c, fonts, "$", all, 1.0);
    // PaintCoin's shadow sticks out beyond the coin at the lower right. Keying with the coin's own
    // outline removes it, so the sprite carries no dark edge.
    c.KeyOutside(
        all, art::Ellipse(at.width / 2.0, at.height / 2.0, at.width / 2.0 - 1, at.height / 2.0 - 1),
        paint::kSpriteKey);
    sheet.Paste(c, at.x, at.y);
}

void PaintButtons(art::Canvas& sheet, const art::Canvas& cabinet, const Fonts& fonts) {
    for (const auto& b : L::kButtons) {
        const char* caption = L::ButtonCaption(b.id);
        // The test skips every id above kHold1, not only the other holds, so a captioned button
        // with a higher id gets no picture here.
        if (caption == nullptr || b.id > L::kHold1)
            continue;  // the five hold buttons share one pair of pictures
        paint::PaintGameButton(sheet, fonts, caption, At(b.enabledPicture, b.size), false);
        paint::PaintGameButton(sheet, fonts, caption, At(b.pressedPicture, b.size), true);
        // Only keyed buttons have their corners cleared; the others keep what the painter put
        // there.
        if (b.kind == L::kKeyed)
            for (auto p : {b.enabledPicture, b.pressedPicture})
                sheet.KeyOutside(At(p, b.size),
                                 art::RoundRect(p.x, p.y, b.size.width, b.size.height, 7),
                                 paint::kSpriteKey);
    }
    for (int id = L::kInsert1; id <= L::kInsert500; ++id) {
        const auto& b = ButtonOf(id);
        // The chip's value is passed as a hundred times the dollars, so a $5 button gives 500.
        paint::PaintChip(sheet, fonts,
                         100 * L::kInsertDollars[static_cast<unsigned>(id - L::kInsert1)],
                         At(b.enabledPicture, b.size));
    }
    // Help, Options and Exit pressed, on the cabinet they lie on, so their edges match it.
    for (auto [id, which] : kRoundButtons) {
        const auto& b = ButtonOf(id);
        // The crop already shows the raised button, and the pressed one is painted over it. The
        // cabinet itself stays unchanged.
        art::Canvas c = cabinet.Crop(At(b.place, b.size));
        paint::PaintRoundButton(c, fonts, which, {0, 0, b.size.width, b.size.height}, true, false);
        sheet.Paste(c, b.pressedPicture.x, b.pressedPicture.y);
    }
}

// The selected coin value: the coin lit on the cabinet behind it.
void PaintSelectedCoins(art::Canvas& sheet, const art::Canvas& cabinet, const Fonts& fonts) {
    // Must match the labels in CoinSelector, as both arrays are indexed by the same coin places.
    static constexpr const char* kLabels[] = {"25c", "$1", "$5"};
    for (std::size_t k = 0; k < L::kCoinValuePlaces.size(); ++k) {
        art::Canvas c = cabinet.Crop(At(L::kCoinValuePlaces[k], L::kCoinValueSize));
        const art::Rect all{0, 0, L::kCoinValueSize.width, L::kCoinValueSize.height};
        // The ring goes first, so the coin covers whatever part of it reaches inward.
        c.FillShape(all, art::Ring(all.width / 2.0, all.height / 2.0, 25.5, 25.5, 2.5),
                    {255, 250, 200});
        // Twice the brightness of the coin on the cabinet, 1.1 against 0.55, and inset by 2 pixels
        // to leave room for the ring.
        PaintCoin(c, fonts, kLabels[k], {2, 2, all.width - 4, all.height - 4}, 1.1);
        sheet.Paste(c, L::kCoinValueSelected[k].x, L::kCoinValueSelected[k].y);
    }
}

}  // namespace

art::Canvas PaintSheet(const Fonts& fonts) {
    // Whatever no sprite covers stays the sprite key: nothing there is ever shown.
    art::Canvas sheet(L::kSheet.width, L::kSheet.height, paint::kSpriteKey);
    art::Canvas cabinet = PaintCabinet(fonts);
    sheet.Paste(cabinet, 0, 0);
    paint::PaintFont(sheet, fonts, {0, L::kFontRows, L::kFontCell, L::kFontHeight});
    PaintCards(sheet, fonts);
    PaintHeldMarker(sheet, fonts);
    PaintSlotCoin(sheet, fonts);
    // Frames count from 0, so each of these shows coins; the empty tray is already part of the
    // cabinet.
    for (int f = 0; f < L::kPayoutFrames; ++f)
        PaintTray(sheet, f, At(L::PayoutSprite(f), L::kPayout));
    sheet.Paste(PaintBoard(fonts, true), L::kBoardLitOffset.x, L::kBoardLitOffset.y);
    PaintButtons(sheet, cabinet, fonts);
    PaintSelectedCoins(sheet, cabinet, fonts);
    return sheet;
}

}  // namespace vpart
