/*
 * Composes the sprite sheet on one canvas: the table goes in first, then the font rows, chips,
 * label strip, marker frames, cards and buttons, each at the place the layout gives. Every step
 * writes to that same canvas, so the sprites stay apart only as long as their layout rectangles
 * do.
 */
#include "assets/bj/BjArt.h"
#include "assets/paint/BitmapFont.h"
#include "assets/paint/Buttons.h"
#include "assets/paint/Cards.h"
#include "assets/paint/Chips.h"
#include "assets/paint/Fields.h"
#include "assets/paint/Marker.h"

namespace bjart {

namespace L = bj::layout;

namespace {

void PaintChips(art::Canvas& sheet, const Fonts& fonts) {
    // The loop counts the sprite places but indexes the chip values as well, so both tables must
    // keep the same order and the values must be at least as many.
    for (std::size_t chip = 0; chip < L::kChipSprites.size(); ++chip)
        paint::PaintChip(sheet, fonts, L::kChipValuesCents[chip],
                         At(L::kChipSprites[chip], L::kChip));
}

void PaintCards(art::Canvas& sheet, const Fonts& fonts) {
    for (int suit = 0; suit < 4; ++suit)
        for (int value = 1; value <= 13; ++value)
            paint::PaintCard(sheet, fonts, suit, value, At(L::CardFace(suit, value), L::kCard));
    paint::PaintCardBack(sheet, At(L::kCardBack, L::kCard));
}

void PaintButtons(art::Canvas& sheet, const Fonts& fonts) {
    for (const auto& b : L::kButtons) {
        // A button whose caption is null gets neither picture here.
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

}  // namespace

art::Canvas PaintSheet(const Fonts& fonts) {
    // Whatever no sprite covers stays the sprite key: nothing there is ever shown.
    art::Canvas sheet(L::kSheet.width, L::kSheet.height, paint::kSpriteKey);
    PaintTable(sheet, fonts);
    paint::PaintFont(sheet, fonts, {0, L::kFontRows, L::kFontCell, L::kFontHeight});
    PaintChips(sheet, fonts);
    paint::PaintLabelStrip(sheet, At(L::kLabelStrip, L::kLabelStripSize));
    for (int f = 0; f < L::kMarkerFrames; ++f)
        paint::PaintMarker(sheet, f, L::kMarkerFrames, At(L::MarkerFrame(f), L::kMarker));
    PaintCards(sheet, fonts);
    PaintButtons(sheet, fonts);
    return sheet;
}

}  // namespace bjart
