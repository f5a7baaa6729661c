// The palette from the sheet's colour table and the remap of images to it.
#include <gtest/gtest.h>

#include "gamekit/graphics/GamePalette.h"
#include "gamekit/graphics/GraphicsTexts.h"
#include "tests/graphics/GraphicsFixtures.h"

namespace {

using gfx_test::BmpShape;

// Builds palettes from the colour tables of made bitmaps and checks the nearest-colour search and
// the remap that rests on it. Each test loads its bitmap through this helper, creates a
// GamePalette from the result, and then queries the palette or remaps an image to it. Remap
// rewrites pixels and table in place, so expected values come from the shape or from a copy taken
// before. Create and Remap report 1 for success and 0 for refusal.
gk::DibImage Loaded(const BmpShape& shape) {
    gk::DibImage image;
    EXPECT_EQ(image.LoadFromBytes(gfx_test::MakeBmp(shape)), 1);
    return image;
}

TEST(GamePalette, OneEntryPerColourOfTheTable) {
    BmpShape shape;
    shape.clrUsed = 16;
    gk::GamePalette palette;
    ASSERT_EQ(palette.Create(Loaded(shape)), 1);
    ASSERT_EQ(palette.Size(), 16);
    gk::RgbQuad c = shape.colour(9);
    EXPECT_EQ(palette.Entry(9), (gk::PaletteEntry{c.red, c.green, c.blue, 0}));
    // Entries gives the platform's full-size palette: indices from 16 on, past the table, stay
    // black.
    plat::PaletteEntries shown = palette.Entries();
    EXPECT_EQ(shown[9], (plat::Rgb{c.red, c.green, c.blue}));
    EXPECT_EQ(shown[16], (plat::Rgb{0, 0, 0}));

    BmpShape deep;
    deep.bitCount = 24;
    gk::GamePalette none;
    EXPECT_EQ(none.Create(Loaded(deep)), 0);
    // A palette that could not be created finds no colour at all, rather than index 0.
    EXPECT_FALSE(none.NearestIndex(1, 2, 3).has_value());
}

TEST(GamePalette, NearestColourPrefersExactThenClosestThenLowestIndex) {
    BmpShape shape;
    shape.clrUsed = 4;
    // A quad lists blue, green, red, so entries 1 and 2 are both red 200, the colour asked for as
    // (200, 0, 0).
    shape.colour = [](int i) {
        const gk::RgbQuad table[] = {
            {0, 0, 0, 0}, {0, 0, 200, 0}, {0, 0, 200, 0}, {100, 100, 100, 0}};
        return table[i];
    };
    gk::GamePalette palette;
    ASSERT_EQ(palette.Create(Loaded(shape)), 1);
    EXPECT_EQ(palette.NearestIndex(200, 0, 0), 1);    // exact, first of two equal entries
    // Off by 20, 10 and 10 from entry 1, against 80, 90 and 90 from entry 3.
    EXPECT_EQ(palette.NearestIndex(180, 10, 10), 1);  // closest
    EXPECT_EQ(palette.NearestIndex(100, 100, 90), 3);
    EXPECT_EQ(palette.NearestIndex(10, 0, 0), 0);
}

TEST(Remap, ImageWithThePalettesColoursKeepsEveryPixel) {
    // The palette holds the same colour twice: each entry still maps to itself.
    BmpShape shape;
    // Entry 7 repeats the colour of entry 3. A search by colour alone would turn pixel 7 into 3.
    shape.colour = [](int i) {
        auto v = static_cast<std::uint8_t>(i == 7 ? 3 : i);
        return gk::RgbQuad{v, v, v, 0};
    };
    gk::DibImage image = Loaded(shape);
    gk::GamePalette palette;
    ASSERT_EQ(palette.Create(image), 1);
    *image.PixelAddress(0, 0) = 7;
    std::vector<std::uint8_t> before(image.Bits().begin(), image.Bits().end());
    EXPECT_EQ(gk::Remap(image, palette), 1);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), image.Bits().begin()));
}

TEST(Remap, TranslatesPixelsAndPaddingAndTakesThePalettesTable) {
    BmpShape sheetShape;  // the palette: entry i = (i, 255 - i, 7i)
    gk::GamePalette palette;
    ASSERT_EQ(palette.Create(Loaded(sheetShape)), 1);

    // An image whose entry i holds the palette's colour 255 - i.
    BmpShape shape;
    // The reversed table makes pixel v become 255 - v: (4, 2) holds 4 + 32 = 36 and ends up as
    // 219.
    shape.colour = [&](int i) { return sheetShape.colour(255 - i); };
    // Rows of 5 pixels are padded to 8 bytes, so bytes 5 to 7 of a row hold this value and map to
    // 255 - 2 = 253.
    shape.padding = 2;
    gk::DibImage image = Loaded(shape);
    ASSERT_EQ(gk::Remap(image, palette), 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(gfx_test::At(image, x, y), 255 - (x + 16 * y));
    EXPECT_EQ(image.Bits()[5], 253);  // padding goes through the mapping too
    // Before the remap this entry held the palette's colour 245.
    EXPECT_EQ(image.ColorTable()[10], sheetShape.colour(10));
    // The made file left the count at 0; Remap writes it out.
    EXPECT_EQ(image.Header().info.clrUsed, 256u);

    BmpShape deep;
    deep.bitCount = 24;
    gk::DibImage deepImage = Loaded(deep);
    EXPECT_EQ(gk::Remap(deepImage, palette), 0);
    EXPECT_EQ(deepImage.LastErrorText(), gk::kDibNot256Colors);
    gk::GamePalette empty;
    EXPECT_EQ(gk::Remap(image, empty), 0);
}

}  // namespace
