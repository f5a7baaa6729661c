// The modules' font: glyph places and widths read from the sheet, text width and drawing.
#include <gtest/gtest.h>

#include "gamekit/graphics/BitmapFont.h"
#include "gamekit/graphics/ScreenBuffer.h"
#include "tests/graphics/GraphicsFixtures.h"

namespace {

using gfx_test::kInk;
using gfx_test::MadeGlyphWidth;

struct Font : testing::Test {
    Font() : sheet(gfx_test::FontSheet()), font(gk::BitmapFont::ModuleFont(sheet)) {
        screen.Init(sheet);
        screen.Reset(gk::ScreenBuffer::kResetDirty);
    }
    std::uint8_t Table(int x, int y) const { return gfx_test::At(sheet, x, y); }
    gk::DibImage sheet;
    gk::BitmapFont font;
    gk::ScreenBuffer screen;
};

TEST_F(Font, GlyphsSitOnTheGridWithTheirMeasuredWidths) {
    EXPECT_EQ(font.Height(), 13);
    EXPECT_EQ(font.Key(), gk::MakeKey(gfx_test::kFontKey));
    struct {
        char c;
        int x, y, width;
    } cases[] = {{' ', 0, 481, 5},
                 {'!', 12, 481, 2},
                 {'0', 192, 481, 7},
                 {'1', 204, 481, 2},
                 {'.', 168, 481, 1},
                 {'A', 12, 495, 7},
                 {'a', 12, 509, 6},
                 {'}', 348, 509, MadeGlyphWidth('}')},
                 {'|', 336, 509, MadeGlyphWidth('|')}};
    for (const auto& c : cases) {
        const gk::Glyph& g = font.GlyphFor(c.c);
        EXPECT_EQ(g.sourceX, c.x) << c.c;
        EXPECT_EQ(g.sourceY, c.y) << c.c;
        EXPECT_EQ(g.width, c.width) << c.c;
    }
    // Codes without a glyph stand for a space.
    for (char c : {'~', '\t', '\x7f', '\xe9'}) EXPECT_EQ(&font.GlyphFor(c), &font.GlyphFor(' '));
}

TEST_F(Font, TextWidthIsTheWidestLine) {
    EXPECT_EQ(font.TextWidth(""), 0);
    EXPECT_EQ(font.TextWidth("A1."), 8 + 3 + 2);
    EXPECT_EQ(font.TextWidth("1\nA0\n!"), 8 + 8);
    EXPECT_EQ(font.TextWidth("~~"), 12);  // as two spaces
    EXPECT_EQ(screen.TextWidth("a", font), 7);
}

TEST_F(Font, DrawTextPutsGlyphsInTheBackLayerAndItsBoxInTheFront) {
    plat::RECT box = screen.DrawText("|~A\n0", 100, 50, font, font.Key());
    const int bar = MadeGlyphWidth('|');
    EXPECT_EQ(box, (plat::RECT{100, 50, 100 + bar + 1 + 6 + 8, 50 + 11 + 13}));
    // "|" with its own glyph, "~" as a space (nothing), "A" after both.
    EXPECT_EQ(gfx_test::At(screen.Back(), 100, 50), kInk);
    EXPECT_EQ(gfx_test::At(screen.Back(), 100 + bar - 1, 62), kInk);
    EXPECT_EQ(gfx_test::At(screen.Back(), 100 + bar, 55), Table(100 + bar, 55));
    EXPECT_EQ(gfx_test::At(screen.Back(), 100 + bar + 3, 55), Table(100 + bar + 3, 55));
    EXPECT_EQ(gfx_test::At(screen.Back(), 100 + bar + 1 + 6, 55), kInk);
    // The second line starts at x again, font height - 2 lower.
    EXPECT_EQ(gfx_test::At(screen.Back(), 100, 61), kInk);  // "|" still
    EXPECT_EQ(gfx_test::At(screen.Back(), 106, 72), kInk);  // "0", line 2
    EXPECT_EQ(gfx_test::At(screen.Back(), 107, 73), Table(107, 73));
    EXPECT_EQ(gfx_test::At(screen.Front(), 106, 72), kInk);
    ASSERT_EQ(screen.Dirty().size(), 1u);
    EXPECT_EQ(screen.Dirty()[0], (gk::ScreenRect{100, 50, box.right - 100, 24, true}));
    // Text in the back layer survives the frame's reset.
    screen.Reset(gk::ScreenBuffer::kResetDirty);
    EXPECT_EQ(gfx_test::At(screen.Front(), 106, 72), kInk);
}

// A sheet keeping its font elsewhere: the cells at those rows, the key where it is told.
TEST(FontCells, AFontFromOtherRowsReadsItsOwnCellsAndKey) {
    const std::array<int, 3> rows = {342, 356, 370};
    gk::DibImage sheet = gfx_test::FontSheet(rows);
    const gk::BitmapFont font = gk::BitmapFont::FromSheet(sheet, {rows, 12, 13, 0, rows[0], 4});
    EXPECT_EQ(font.Key(), gk::MakeKey(gfx_test::kFontKey));
    EXPECT_EQ(font.Height(), 13);
    struct {
        char c;
        int x, y, width;
    } cases[] = {{' ', 0, 342, 4}, {'A', 12, 356, 7}, {'a', 12, 370, 6}, {'0', 192, 342, 7}};
    for (const auto& c : cases) {
        const gk::Glyph& g = font.GlyphFor(c.c);
        EXPECT_EQ(g.sourceX, c.x) << c.c;
        EXPECT_EQ(g.sourceY, c.y) << c.c;
        EXPECT_EQ(g.width, c.width) << c.c;
    }
    // Read with the table games' rows, the same sheet has no font there: the cells are the
    // table's pattern, and the key is whatever lies at the first row.
    const gk::BitmapFont elsewhere = gk::BitmapFont::ModuleFont(sheet);
    EXPECT_NE(elsewhere.Key(), gk::MakeKey(gfx_test::kFontKey));
}

TEST_F(Font, InkDrawsEveryGlyphPixelInOneColourAndLeavesTheRest) {
    constexpr std::uint8_t kRed = 77;
    const gk::BitmapFont red = font.InInk(kRed);
    EXPECT_FALSE(font.Ink().has_value());
    EXPECT_EQ(red.Ink(), kRed);
    EXPECT_EQ(red.TextWidth("A0"), font.TextWidth("A0"));
    screen.DrawText("A0", 100, 50, red, red.Key());
    int inked = 0;
    for (int y = 50; y < 63; ++y)
        for (int x = 100; x < 100 + red.TextWidth("A0"); ++x) {
            const std::uint8_t shown = gfx_test::At(screen.Back(), x, y);
            if (shown == kRed)
                ++inked;
            else
                EXPECT_EQ(shown, Table(x, y)) << x << "," << y;
        }
    EXPECT_EQ(inked, (7 + 7) * 13);  // both glyphs solid in the made font
    EXPECT_EQ(gfx_test::At(screen.Front(), 100, 50), kRed);
}

}  // namespace
