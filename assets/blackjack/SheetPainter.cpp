/*
 * Composes the whole picture sheet on one canvas, taking each position from the table layout, so
 * that the module and the sheet agree on where a sprite lies. The canvas starts as sprite key,
 * then the table, the font and the sprites are painted onto it in turn. The result is still in
 * true colour; reducing it to a palette is left to the caller.
 */
#include "blackjack/Layout.h"
#include "blackjack/Painters.h"

namespace bjart {

namespace L = bj::layout;

art::Canvas PaintSheet(const Fonts& fonts) {
    // Whatever no sprite covers stays the sprite key: nothing there is ever shown.
    art::Canvas sheet(L::kSheet.width, L::kSheet.height, kSpriteKey);
    PaintTable(sheet, fonts);
    PaintFont(sheet, fonts);
    for (int chip = 0; chip < static_cast<int>(L::kChipSprites.size()); ++chip) {
        const auto& at = L::kChipSprites[static_cast<unsigned>(chip)];
        PaintChip(sheet, fonts, chip, at.x, at.y);
    }
    PaintLabelStrip(sheet, L::kLabelStrip.x, L::kLabelStrip.y, L::kLabelStripSize.width,
                    L::kLabelStripSize.height);
    for (int f = 0; f < L::kMarkerFrames; ++f)
        PaintMarker(sheet, f, L::MarkerFrame(f).x, L::MarkerFrame(f).y);
    for (int suit = 0; suit < 4; ++suit)
        for (int value = 1; value <= 13; ++value) {
            // The layout is asked with the same suit and value as the painter, value running from
            // 1, not 0.
            auto at = L::CardFace(suit, value);
            PaintCard(sheet, fonts, suit, value, at.x, at.y);
        }
    PaintCardBack(sheet, L::kCardBack.x, L::kCardBack.y);
    for (const auto& b : L::kButtons) {
        // A button without a caption gives null here and is passed over; the round ones are
        // painted below.
        if (const char* caption = L::ButtonCaption(b.id)) {
            PaintGameButton(sheet, fonts, caption, b.enabledPicture.x, b.enabledPicture.y, false);
            PaintGameButton(sheet, fonts, caption, b.pressedPicture.x, b.pressedPicture.y, true);
        }
    }
    const std::pair<int, RoundButton> round[] = {{L::kOptions, RoundButton::kOptions},
                                                 {L::kHelp, RoundButton::kHelp},
                                                 {L::kExit, RoundButton::kExit}};
    // Only the pressed pictures are painted here, keyed outside their round shape; the normal look
    // belongs to the table.
    for (auto [id, which] : round) {
        const auto& p = ButtonOf(id).pressedPicture;
        PaintRoundButton(sheet, fonts, which, p.x, p.y, true, true);
    }
    return sheet;
}

}  // namespace bjart
