// The Cashier's art: its screen and the pictures of res\Data.bmp at the places
// Cash/screen/ScreenLayout.h gives, the payment dialog's background and the card types'
// pictures, composed from the shared painters.
#pragma once

#include <string>
#include <vector>

#include "Cash/screen/ScreenLayout.h"
#include "assets/art/Canvas.h"
#include "assets/paint/SheetFiles.h"
#include "assets/paint/Style.h"

namespace cashart {

using paint::Fonts;
using paint::Rgb;

inline art::Rect At(cash::layout::Point p, cash::layout::Size s) {
    return {p.x, p.y, s.width, s.height};
}
inline art::Rect At(const cash::layout::Rect& r) {
    return {r.x, r.y, r.width, r.height};
}

// The screen's colours; the texts are the font's ink.
inline constexpr Rgb kTextColour = paint::kFontInk;
// The frame round the screen: the sheet's corner is its key and shows as this.
inline constexpr Rgb kFrame = {10, 12, 14};

// The screen's background, 400 × 259: no button drawn, both icons unselected (or their
// places bare, for the selected pictures to be painted on).
art::Canvas PaintScreen(const Fonts& fonts, bool withIcons);

// An icon's tile, selected or not, 110 × 80, keyed outside with the sprite key (the
// background behind it when drawn on the screen).
enum class Icon { kDeposit, kWithdraw };
void PaintIconTile(art::Canvas& sheet, const Fonts& fonts, Icon icon, bool selected,
                   const art::Rect& at);

// The waiting picture, 399 × 160, with the information panel and the animation at rest.
art::Canvas PaintWaitingPicture(const Fonts& fonts);
// Frame 0..frames-1 of the waiting animation (-1: at rest) over the animation's place.
void PaintWaitingFrame(art::Canvas& frame, const Fonts& fonts, int k, int frames);

// res\Data.bmp in true colour.
art::Canvas PaintSheet(const Fonts& fonts);

// res\BGround.bmp in true colour.
art::Canvas PaintDialogBackground(const Fonts& fonts);

// The card type of the dialog's list, by its place in the card table (0 VISA, 1
// MasterCard, 2 American Express, 3 JCB), 28 × 17, keyed outside its rounded corners.
art::Canvas PaintCardType(const Fonts& fonts, int row);

// What the module shows: the main screen with each icon selected, the waiting screen with
// a result and every frame of the animation, the payment dialog over its background,
// beside the sheet and the card types.
struct PreviewTexts {
    std::string userName;
    std::string balance;
    std::string depositText;
    std::string withdrawText;
    std::string panelTitle;
    std::string panelText;
    std::string transactionLine;
};
// The pictures as written: the sheet, the dialog's background, then the card types.
void WritePreview(const std::string& path, const Fonts& fonts,
                  const std::vector<paint::IndexedPicture>& written, const PreviewTexts& texts);

}  // namespace cashart
