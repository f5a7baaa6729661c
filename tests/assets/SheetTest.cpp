/*
 * Checks the black jack picture sheet pixel by pixel against the rectangles given by the table
 * layout. One helper turns the layout into a list of named rectangles, and the tests walk that
 * list to count palette indices, collect colours or compare pictures. The sheet is built once and
 * shared by the whole suite, so a test must only read it. Both key indices are read from fixed
 * pixels of the sheet, and the font tests work out a glyph's cell from its character code.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bj/table/TableLayout.h"
#include "gamekit/graphics/BitmapFont.h"
#include "tests/assets/AssetFiles.h"

namespace {

namespace L = bj::layout;
using assets_test::Sheet;

// A rectangle of the sheet, x and y being its top left corner in sheet pixels. The name serves the
// failure messages.
struct Sprite {
    std::string name;
    int x, y, width, height;
    bool keyed;  // drawn with the sprite key: its outside is key, its inside is not
};

// Builds the list from the layout's constants, so a picture moved there is followed here. No
// rectangle may be listed twice: CardsChipsAndMarkerFramesAreAllDifferent compares the entries
// pairwise, and a repeated one would equal itself and fail.
std::vector<Sprite> AllSprites() {
    std::vector<Sprite> s;
    for (std::size_t c = 0; c < L::kChipSprites.size(); ++c)
        s.push_back({"chip " + std::to_string(c), L::kChipSprites[c].x, L::kChipSprites[c].y,
                     L::kChip.width, L::kChip.height, true});
    for (int f = 0; f < L::kMarkerFrames; ++f)
        s.push_back({"marker " + std::to_string(f), L::MarkerFrame(f).x, L::MarkerFrame(f).y,
                     L::kMarker.width, L::kMarker.height, true});
    // Suits count from 0 but values from 1, which gives 4 * 13 = 52 faces.
    for (int suit = 0; suit < 4; ++suit)
        for (int value = 1; value <= 13; ++value)
            s.push_back({"card " + std::to_string(suit) + "/" + std::to_string(value),
                         L::CardFace(suit, value).x, L::CardFace(suit, value).y, L::kCard.width,
                         L::kCard.height, true});
    s.push_back(
        {"card back", L::kCardBack.x, L::kCardBack.y, L::kCard.width, L::kCard.height, true});
    s.push_back({"label strip", L::kLabelStrip.x, L::kLabelStrip.y, L::kLabelStripSize.width,
                 L::kLabelStripSize.height, false});
    for (const auto& b : L::kButtons) {
        bool keyed = b.kind == 2;
        // The chip buttons show the chips listed above.
        if (b.id >= L::kBet1 && b.id <= L::kBet500)
            continue;
        // A negative x means that the button has no picture for this state.
        if (b.enabledPicture.x >= 0)
            s.push_back({std::string(b.hint) + " enabled", b.enabledPicture.x, b.enabledPicture.y,
                         b.size.width, b.size.height, keyed});
        // A button may use one picture for both states. It is then listed once, as enabled, to
        // keep the entries distinct.
        if (b.pressedPicture.x >= 0 &&
            !(b.pressedPicture.x == b.enabledPicture.x && b.pressedPicture.y == b.enabledPicture.y))
            s.push_back({std::string(b.hint) + " pressed", b.pressedPicture.x, b.pressedPicture.y,
                         b.size.width, b.size.height, keyed});
    }
    return s;
}

// Counts the pixels of the sprite's rectangle that hold the given palette index; each comparison
// adds 0 or 1.
int CountOf(const Sheet& sheet, const Sprite& s, int index) {
    int n = 0;
    for (int y = s.y; y < s.y + s.height; ++y)
        for (int x = s.x; x < s.x + s.width; ++x) n += sheet.At(x, y) == index;
    return n;
}

// Lists the palette indices row by row from the top. The result carries no width, so two lists are
// worth comparing only for rectangles of the same size.
std::vector<int> PixelsOf(const Sheet& sheet, const Sprite& s) {
    std::vector<int> out;
    for (int y = s.y; y < s.y + s.height; ++y)
        for (int x = s.x; x < s.x + s.width; ++x) out.push_back(sheet.At(x, y));
    return out;
}

class SheetTest : public ::testing::Test {
  protected:
    // The test framework makes a new fixture object for each test but calls this once before the
    // first one, which is why the sheet hangs on a static pointer.
    static void SetUpTestSuite() { sheet_ = new Sheet(); }
    static void TearDownTestSuite() { delete sheet_; }
    static Sheet* sheet_;
    int FontKey() const { return sheet_->At(L::kFontKeyPixel.x, L::kFontKeyPixel.y); }
    // Read from the sheet instead of being written down as a number, so the tests hold whichever
    // index the sprite key has.
    int SpriteKey() const { return sheet_->At(L::kSpriteKeyPixel.x, L::kSpriteKeyPixel.y); }
};
Sheet* SheetTest::sheet_ = nullptr;

TEST_F(SheetTest, IsAnEightBitBottomUpSheetWhosePaletteMapsOntoItself) {
    const auto& info = sheet_->image.Header().info;
    EXPECT_EQ(info.width, L::kSheet.width);
    EXPECT_EQ(info.height, L::kSheet.height);  // positive: bottom row first
    EXPECT_EQ(info.bitCount, 8);
    EXPECT_EQ(sheet_->palette.Size(), 256);
    // Every colour is its own entry, so the remap a module does changes no pixel.
    EXPECT_FALSE(sheet_->remapChanged);
}

TEST_F(SheetTest, KeysAreTwoColoursThatNothingVisibleUses) {
    // Labels and the money text are drawn with index 0 as key: the font's key must be it.
    EXPECT_EQ(FontKey(), 0);
    EXPECT_NE(SpriteKey(), FontKey());
    // The table is not in AllSprites, so it gets its own check, against both keys.
    Sprite table{"table", 0, 0, L::kTable.width, L::kTable.height, false};
    EXPECT_EQ(CountOf(*sheet_, table, FontKey()), 0);
    EXPECT_EQ(CountOf(*sheet_, table, SpriteKey()), 0);
    for (const Sprite& s : AllSprites()) {
        EXPECT_EQ(CountOf(*sheet_, s, FontKey()), 0) << s.name;
        // A keyed sprite has the sprite key around its shape, so only the others must be free of
        // it. The font's key is barred from both kinds.
        if (!s.keyed) {
            EXPECT_EQ(CountOf(*sheet_, s, SpriteKey()), 0) << s.name;
        }
    }
}

TEST_F(SheetTest, EverySpriteLiesInTheSheetAndShowsSomething) {
    for (const Sprite& s : AllSprites()) {
        SCOPED_TRACE(s.name);
        // These four are ASSERTs because the pixel reads below rely on them: a rectangle outside
        // the sheet must end the test before At is called with its coordinates.
        ASSERT_GE(s.x, 0);
        ASSERT_GE(s.y, 0);
        ASSERT_LE(s.x + s.width, L::kSheet.width);
        ASSERT_LE(s.y + s.height, L::kSheet.height);
        std::set<int> colours;
        for (int p : PixelsOf(*sheet_, s)) colours.insert(p);
        // The key does not count as something shown. A sprite with the key and two other colours
        // is left with two and fails. For a sprite without the key, erase does nothing.
        colours.erase(SpriteKey());
        EXPECT_GE(colours.size(), 3u) << "blank or flat";
        if (s.keyed) {
            // Round at the corners, solid in the middle.
            EXPECT_EQ(sheet_->At(s.x, s.y), SpriteKey());
            // The last pixel inside is at x + width - 1; x + width already belongs to whatever
            // lies to the right.
            EXPECT_EQ(sheet_->At(s.x + s.width - 1, s.y + s.height - 1), SpriteKey());
            EXPECT_NE(sheet_->At(s.x + s.width / 2, s.y + s.height / 2), SpriteKey());
        }
    }
}

TEST_F(SheetTest, CardsChipsAndMarkerFramesAreAllDifferent) {
    std::vector<Sprite> sprites = AllSprites();
    std::vector<std::vector<int>> pixels;
    for (const Sprite& s : sprites) pixels.push_back(PixelsOf(*sheet_, s));
    // j starts after i, so a pair is compared once and no sprite meets itself. Sprites of another
    // size or kind are passed over; a card is held against the other cards and the card back, not
    // against a chip.
    for (std::size_t i = 0; i < sprites.size(); ++i)
        for (std::size_t j = i + 1; j < sprites.size(); ++j)
            if (sprites[i].width == sprites[j].width && sprites[i].height == sprites[j].height &&
                sprites[i].keyed == sprites[j].keyed) {
                EXPECT_NE(pixels[i], pixels[j])
                    << sprites[i].name << " looks like " << sprites[j].name;
            }
}

// Compares the two looks of a button as they lie in the sheet. Buttons of kind 1 are left out, as
// are those whose two pictures are the same rectangle.
TEST_F(SheetTest, PressedButtonsDifferFromTheirUpLook) {
    for (const auto& b : L::kButtons) {
        if (b.kind == 1 ||
            (b.pressedPicture.x == b.enabledPicture.x && b.pressedPicture.y == b.enabledPicture.y))
            continue;
        // Up: the enabled picture, or the table itself where there is none.
        auto up = b.enabledPicture.x >= 0 ? b.enabledPicture : L::Point{b.place.x, b.place.y};
        // The table lies at 0, 0 of the sheet, so a button's place on the table is also its
        // position in the sheet. PixelsOf does not look at the keyed flag, so false will do for
        // both.
        Sprite a{b.hint, up.x, up.y, b.size.width, b.size.height, false};
        Sprite p{b.hint,       b.pressedPicture.x, b.pressedPicture.y,
                 b.size.width, b.size.height,      false};
        EXPECT_NE(PixelsOf(*sheet_, a), PixelsOf(*sheet_, p)) << b.hint;
    }
}

TEST_F(SheetTest, FontWidthsAreTheOnesTheTextsWereLaidOutFor) {
    gk::BitmapFont font = gk::BitmapFont::ModuleFont(sheet_->image);
    EXPECT_EQ(font.Key(), gk::MakeKey(0));
    struct Case {
        char c;
        int width;
    };
    // Both narrow and wide characters are sampled, from '.' with 1 pixel to 'A' with 7, so a font
    // with one width for all of them would fail.
    for (Case c : {Case{' ', 5}, Case{'!', 2}, Case{'0', 7}, Case{'1', 2}, Case{'A', 7},
                   Case{'a', 6}, Case{'.', 1}})
        EXPECT_EQ(font.GlyphFor(c.c).width, c.width) << "'" << c.c << "'";
}

TEST_F(SheetTest, FontGlyphsAreOneInkColourOnTheKeyAndFitTheirCells) {
    std::set<int> ink;
    // Starts at 33 because the space, code 32, has no ink and is checked after the loop.
    for (int code = 33; code <= 125; ++code) {
        // A row of the font holds 32 characters and the first row begins at code 32. 'A' is 65: 65
        // % 32 = 1 gives the second cell and 65 / 32 - 1 = 1 the second row. 'a' is 97 and sits in
        // the same column one row further on.
        int cellX = L::kFontCell * (code % 32),
            cellY = L::kFontRows[static_cast<unsigned>(code / 32 - 1)];
        Sprite cell{std::string(1, static_cast<char>(code)),
                    cellX,
                    cellY,
                    L::kFontCell,
                    L::kFontHeight,
                    false};
        int inkPixels = 0;
        for (int p : PixelsOf(*sheet_, cell))
            if (p != FontKey()) {
                ink.insert(p);
                ++inkPixels;
            }
        EXPECT_GT(inkPixels, 0) << cell.name;
        // Glyphs start at the left of their cell.
        bool leftColumn = false;
        // One ink pixel anywhere in the cell's first column is enough.
        for (int y = 0; y < L::kFontHeight; ++y)
            leftColumn |= sheet_->At(cellX, cellY + y) != FontKey();
        EXPECT_TRUE(leftColumn) << cell.name;
    }
    // The space has column 0 of row 0, and its whole cell must be key.
    Sprite space{"space", 0, L::kFontRows[0], L::kFontCell, L::kFontHeight, false};
    EXPECT_EQ(CountOf(*sheet_, space, FontKey()), L::kFontCell * L::kFontHeight);
    // The set gathered ink over all the glyphs, so a single glyph in a second colour makes it 2.
    EXPECT_EQ(ink.size(), 1u);
}

TEST_F(SheetTest, TextFieldsAreDarkSoTheLightFontReads) {
    // Brightness of a palette entry, weighted by how strongly the eye takes red, green and blue.
    // The weights add up to 1, so it runs from 0 for black to 255 for white.
    auto lum = [&](int index) {
        const auto& e = sheet_->palette.Entry(index);
        return 0.3 * e.red + 0.59 * e.green + 0.11 * e.blue;
    };
    // Looks for the ink colour in the letter 'A': along the sixth pixel row of its cell, from the
    // left, up to the first pixel that is not key.
    int inkIndex = sheet_->At(L::kFontCell * ('A' % 32), L::kFontRows[1] + 5);
    for (int probe = 0; probe < L::kFontCell && inkIndex == FontKey(); ++probe)
        inkIndex = sheet_->At(L::kFontCell * ('A' % 32) + probe, L::kFontRows[1] + 5);
    struct Field {
        const char* name;
        int x, y, width;
    };
    // Probes the fields two pixels in from their edges, at every seventh column. The difference is
    // signed, so a field lighter than the ink fails too. White ink (255) on a grey of 50 gives 205
    // and passes; on a grey of 150 it gives 105 and fails.
    for (Field f :
         {Field{"money", L::kMoneyField.x, L::kMoneyField.y, L::kMoneyFieldSize.width},
          Field{"status", L::kStatusBarPlace.x, L::kStatusBarPlace.y, L::kStatusBarSize.width},
          Field{"mode", L::kModeField.x, L::kModeField.y, L::kModeFieldWidth},
          Field{"label", L::kLabelStrip.x, L::kLabelStrip.y, L::kLabelStripSize.width}})
        for (int y = 2; y < L::kFontHeight - 2; ++y)
            for (int x = 2; x < f.width - 2; x += 7)
                EXPECT_GT(lum(inkIndex) - lum(sheet_->At(f.x + x, f.y + y)), 120)
                    << f.name << " at " << x << "," << y;
}

}  // namespace
