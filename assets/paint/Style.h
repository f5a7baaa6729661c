// The colours and typefaces every module's art shares, in one place.
#pragma once

#include <string>

#include "assets/art/Canvas.h"
#include "assets/art/Typeface.h"

namespace paint {

using art::Rgb;

// Never visible: the font's background and every sprite's outside. Painted in these two
// marker colours; the palette shows them as the colours below them.
inline constexpr Rgb kFontKey = {255, 0, 255};
inline constexpr Rgb kSpriteKey = {0, 255, 255};
// Index 0 is also what a window shows round the table: black, as palettes have it there.
inline constexpr Rgb kFontKeyShown = {0, 0, 0};
inline constexpr Rgb kSpriteKeyShown = {255, 0, 255};
// The bitmap font's one colour, light so it reads on the dark fields.
inline constexpr Rgb kFontInk = {255, 246, 222};

inline constexpr Rgb kFelt = {22, 110, 60};
inline constexpr Rgb kFeltDark = {8, 56, 30};
inline constexpr Rgb kGold = {236, 196, 92};
inline constexpr Rgb kGoldDark = {150, 110, 40};
inline constexpr Rgb kWood = {92, 50, 24};
inline constexpr Rgb kWoodLight = {146, 88, 44};
inline constexpr Rgb kLeather = {44, 20, 14};
inline constexpr Rgb kFieldDark = {12, 16, 18};
inline constexpr Rgb kWhite = {255, 255, 255};
inline constexpr Rgb kCardWhite = {252, 250, 244};
inline constexpr Rgb kBlack = {16, 16, 20};
inline constexpr Rgb kCardRed = {204, 22, 34};
inline constexpr Rgb kSkin = {246, 206, 164};
inline constexpr Rgb kRoyalBlue = {36, 64, 160};
inline constexpr Rgb kBackRed = {150, 20, 34};

// The faces the art is set in, all from the DejaVu core fonts.
struct Fonts {
    explicit Fonts(const std::string& dir)
        : sans(dir + "/DejaVuSans.ttf"),
          sansBold(dir + "/DejaVuSans-Bold.ttf"),
          serif(dir + "/DejaVuSerif.ttf"),
          serifBold(dir + "/DejaVuSerif-Bold.ttf") {}
    art::Typeface sans;
    art::Typeface sansBold;
    art::Typeface serif;
    art::Typeface serifBold;
};

}  // namespace paint
