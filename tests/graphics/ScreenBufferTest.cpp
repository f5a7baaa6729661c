// The two layers, the dirty and shown lists, and what reaches a headless window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gamekit/graphics/ScreenBuffer.h"
#include "tests/graphics/GraphicsFixtures.h"

namespace {

using gk::ScreenRect;
using testing::ElementsAre;

// Drives gk::ScreenBuffer through its drawing calls and compares both layers, the dirty and shown
// lists and the window's pixels. Fixed drawing goes into the back and front layers, sprites into
// the front layer alone. Present copies the changed areas to the window, then takes the sprites
// off the front layer again; the shown list lets the following Present clean the window where they
// stood. The picture sheet supplies the original table whenever an area is restored. Most tests
// present once at the start, to get rid of the full-screen entry that Init leaves.
constexpr std::uint8_t kSprite = 210;

// Values stay within 0 to 199, so a table pixel can't be mistaken for a sprite pixel of 210. For
// instance (110, 110) gives 440 % 200 = 40.
std::uint8_t Table(int x, int y) {
    return static_cast<std::uint8_t>((x + 3 * y) % 200);
}

// A sheet whose top-left 640 × 480 is the table, with a 60 × 40 sprite of value 210 below
// it; the sprite's left column is key colour 0.
struct Screen : testing::Test {
    Screen()
        : sheet(gfx_test::Patterned(700, 560, [](int x, int y) -> std::uint8_t {
              // The sprite sits below row 480, outside the part of the sheet that Init copies to
              // the screen.
              if (y >= 500 && y < 540 && x < 60)
                  return x == 0 ? 0 : kSprite;
              return Table(x, y);
          })) {
        EXPECT_EQ(screen.Init(sheet), 1);
    }
    void Present(int mode = gk::ScreenBuffer::kPresentFrame) {
        screen.Present(*window.platform, window.hwnd, {0, 0}, mode);
    }
    // Takes its pixels from (0, 500) of the sheet, so the sprite's key column lands on screen
    // column x and lets the table show through.
    void Sprite(int x, int y, int width = 60, int height = 40) {
        screen.DrawSprite(x, y, sheet, 0, 500, width, height, gk::MakeKey(0));
    }
    void Fixed(int x, int y, int width = 60, int height = 40) {
        screen.DrawFixed(x, y, sheet, 0, 500, width, height, gk::MakeKey(0));
    }
    gk::DibImage sheet;
    gk::ScreenBuffer screen;
    gfx_test::Window window;
};

TEST_F(Screen, StartsWithTheTableInBothLayersAndEverythingDirty) {
    EXPECT_THAT(screen.Dirty(), ElementsAre(ScreenRect{0, 0, 640, 480, false}));
    // Both far corners and one point inside, to catch a copy that is cut short or shifted.
    for (auto [x, y] : {std::pair{0, 0}, {639, 479}, {123, 321}}) {
        EXPECT_EQ(gfx_test::At(screen.Back(), x, y), Table(x, y));
        EXPECT_EQ(gfx_test::At(screen.Front(), x, y), Table(x, y));
    }
    Present();
    EXPECT_EQ(window.Shown(639, 479), Table(639, 479));
    EXPECT_EQ(window.Shown(17, 250), Table(17, 250));
    EXPECT_TRUE(screen.Dirty().empty());
    EXPECT_THAT(screen.Shown(), ElementsAre(ScreenRect{0, 0, 640, 480, false}));
}

TEST_F(Screen, SpriteDisappearsFromTheWindowAfterTheNextPresentation) {
    // Empties the dirty list, so that the sprite's rectangle is the one change in the next frame.
    Present();
    Sprite(100, 100);
    EXPECT_EQ(gfx_test::At(screen.Front(), 110, 110), kSprite);
    EXPECT_EQ(gfx_test::At(screen.Back(), 110, 110), Table(110, 110));
    EXPECT_EQ(gfx_test::At(screen.Front(), 100, 110), Table(100, 110));  // key column
    Present();
    EXPECT_EQ(window.Shown(110, 110), kSprite);
    // The window still shows the sprite while the front layer is already clean, ready for the next
    // frame's drawing.
    EXPECT_EQ(gfx_test::At(screen.Front(), 110, 110), Table(110, 110));  // gone from the layer
    EXPECT_THAT(screen.Shown(), ElementsAre(ScreenRect{100, 100, 60, 40, true}));
    // Nothing new was drawn: it is the rectangle in the shown list that gets copied, now with
    // table pixels.
    Present();
    EXPECT_EQ(window.Shown(110, 110), Table(110, 110));
    EXPECT_TRUE(screen.Shown().empty());
}

TEST_F(Screen, FixedDrawStaysUntilItsAreaIsRestored) {
    Fixed(10, 20);
    Present();
    Present();
    EXPECT_EQ(window.Shown(30, 30), kSprite);
    EXPECT_EQ(gfx_test::At(screen.Back(), 30, 30), kSprite);
    // Restores both layers from the sheet and marks the area for the next Present. The back layer
    // could not serve as the source, as it holds the fixed sprite itself.
    screen.RestoreArea(25, 25, 10, 10);
    EXPECT_EQ(gfx_test::At(screen.Back(), 30, 30), Table(30, 30));
    EXPECT_EQ(gfx_test::At(screen.Front(), 30, 30), Table(30, 30));
    // Column 24 is the last one left of the restored area, which spans 25 to 34.
    EXPECT_EQ(gfx_test::At(screen.Back(), 24, 30), kSprite);
    Present();
    EXPECT_EQ(window.Shown(30, 30), Table(30, 30));
    EXPECT_EQ(window.Shown(24, 30), kSprite);
}

TEST_F(Screen, DrawsAreClippedToTheScreenAndMarkOnlyWhatIsLeft) {
    Present();
    // Expected marks are the overlap with the 640 × 480 screen: at (-10, -5) a 60 × 40 sprite
    // keeps 50 × 35. A sprite ending exactly at column 0, or starting at 640, leaves no mark.
    struct {
        int x, y;
        std::vector<ScreenRect> dirty;
    } cases[] = {
        {620, 5, {{620, 5, 20, 40, true}}},  // a 53-wide card at 620 keeps 20 columns
        {640, 5, {}},
        {5, 480, {}},
        {-60, 5, {}},
        {-10, -5, {{0, 0, 50, 35, true}}},
        {600, 460, {{600, 460, 40, 20, true}}},
    };
    for (const auto& c : cases) {
        Sprite(c.x, c.y, c.x == 620 ? 53 : 60);
        EXPECT_EQ(screen.Dirty(), c.dirty) << c.x << "," << c.y;
        // Clears the list between cases, since each compares the whole list with its own
        // expectation.
        screen.Reset(gk::ScreenBuffer::kResetDirty);
    }
    // A cut left edge moves the source: column 0 of the screen shows sprite column 10.
    Sprite(-10, 0);
    // If the source did not move with the cut, the key column would fall here and the table would
    // show instead.
    EXPECT_EQ(gfx_test::At(screen.Front(), 0, 0), kSprite);
    Sprite(-1, 50);
    EXPECT_EQ(gfx_test::At(screen.Front(), 0, 60), kSprite);
    Sprite(0, 100);
    EXPECT_EQ(gfx_test::At(screen.Front(), 0, 110), Table(0, 110));  // the key column
}

TEST_F(Screen, TooManyChangesInOneFrameBecomeOneFullScreenCopy) {
    Present();
    // Each draw takes the single source pixel (0, 500), which is key colour. No pixel changes, yet
    // the rectangle is marked: marks follow areas, not content.
    for (int i = 0; i < 50; ++i) Fixed(i, 0, 1, 1);
    ASSERT_EQ(screen.Dirty().size(), 50u);
    // Entry 51 goes over the limit of 50, and the list collapses into one full-screen rectangle.
    Fixed(300, 300);
    EXPECT_THAT(screen.Dirty(), ElementsAre(ScreenRect{0, 0, 640, 480, false}));
    Present();

    // The same limit with sprites in the list: 49 fixed draws and one sprite make 50, and the
    // second sprite tips it over.
    for (int i = 0; i < 49; ++i) Fixed(i, 0, 1, 1);
    Sprite(200, 200);
    ASSERT_EQ(screen.Dirty().size(), 50u);
    EXPECT_TRUE(screen.Dirty().back().overlay);
    // The merged entry has no overlay flag, though two sprites are in the frame; they still have
    // to leave the front layer after it.
    Sprite(300, 300);
    EXPECT_THAT(screen.Dirty(), ElementsAre(ScreenRect{0, 0, 640, 480, false}));
    Present();
    // The full copy carried both sprites, and the next frame takes them away again.
    EXPECT_EQ(window.Shown(210, 210), kSprite);
    EXPECT_EQ(window.Shown(310, 310), kSprite);
    Present();
    EXPECT_EQ(window.Shown(210, 210), Table(210, 210));
}

TEST_F(Screen, RepaintCopiesTheWholeFrontLayerAtTheOrigin) {
    // Larger than the screen, so there is room around the picture to see where the origin puts it.
    gfx_test::Window big(700, 500);
    Fixed(0, 0);
    Sprite(300, 200);
    // Layer pixel (5, 5) lands at (35, 15) of the window.
    screen.Present(*big.platform, big.hwnd, {30, 10}, gk::ScreenBuffer::kPresentAll);
    EXPECT_EQ(big.Shown(30 + 5, 10 + 5), kSprite);
    EXPECT_EQ(big.Shown(30 + 310, 10 + 210), kSprite);
    EXPECT_EQ(big.Shown(30 + 639, 10 + 479), Table(639, 479));
    EXPECT_EQ(big.Shown(29, 200), 0);  // left of the picture
    EXPECT_EQ(big.Shown(100, 9), 0);   // above it
    EXPECT_TRUE(screen.Dirty().empty());
    EXPECT_EQ(gfx_test::At(screen.Front(), 310, 210), Table(310, 210));
    EXPECT_TRUE(screen.Shown().empty());  // a repaint is no frame
}

TEST_F(Screen, ResetBringsBackTheTableOrDropsTheSprites) {
    Fixed(10, 10);
    Sprite(200, 200);
    // Drops the pending marks and wipes the sprite from the front layer, while the fixed draw
    // stays.
    screen.Reset(gk::ScreenBuffer::kResetDirty);
    EXPECT_TRUE(screen.Dirty().empty());
    EXPECT_EQ(gfx_test::At(screen.Front(), 210, 210), Table(210, 210));
    EXPECT_EQ(gfx_test::At(screen.Front(), 20, 20), kSprite);
    // Goes further than kResetDirty: the fixed draw is replaced by the table in both layers.
    screen.Reset(gk::ScreenBuffer::kResetPicture);
    EXPECT_EQ(gfx_test::At(screen.Back(), 20, 20), Table(20, 20));
    EXPECT_EQ(gfx_test::At(screen.Front(), 20, 20), Table(20, 20));
}

TEST_F(Screen, ClippedSpriteShowsOnlyInsideTheClipAndMarksOnlyThat) {
    Present();
    // A coin falling into a slot: only what lies above the slot's edge at y 74 shows.
    screen.DrawSpriteClipped(130, 60, sheet, 0, 500, 32, 32, gk::kOpaque, {0, 0, 640, 74});
    EXPECT_THAT(screen.Dirty(), ElementsAre(ScreenRect{130, 60, 32, 14, true}));
    Present();
    EXPECT_EQ(window.Shown(140, 73), kSprite);
    EXPECT_EQ(window.Shown(140, 74), Table(140, 74));
    EXPECT_EQ(window.Shown(129, 65), Table(129, 65));
    // Wholly outside the clip: nothing drawn, nothing marked.
    screen.DrawSpriteClipped(130, 80, sheet, 0, 500, 32, 32, gk::kOpaque, {0, 0, 640, 74});
    EXPECT_TRUE(screen.Dirty().empty());
    // The clip's left and top edges move the source with the cut.
    screen.DrawSpriteClipped(100, 100, sheet, 0, 498, 32, 32, gk::kOpaque, {110, 102, 100, 100});
    EXPECT_THAT(screen.Dirty(), ElementsAre(ScreenRect{110, 102, 22, 30, true}));
    EXPECT_EQ(gfx_test::At(screen.Front(), 110, 102), kSprite);
}

TEST_F(Screen, PixelsWrittenIntoAnOverlayShowForOneFrameOnly) {
    Present();
    // Returns the clipped area and marks it; the caller then writes pixels straight into the front
    // layer, within that area. From x -5, 15 of 20 columns remain, and from y 470, 10 of 20 rows.
    auto area = screen.BeginOverlay(-5, 470, 20, 20);
    ASSERT_TRUE(area.has_value());
    EXPECT_EQ(*area, (ScreenRect{0, 470, 15, 10, true}));
    *screen.FrontForOverlay().PixelAddress(3, 475) = kSprite;
    Present();
    EXPECT_EQ(window.Shown(3, 475), kSprite);
    EXPECT_EQ(gfx_test::At(screen.Back(), 3, 475), Table(3, 475));
    Present();
    EXPECT_EQ(window.Shown(3, 475), Table(3, 475));
    // An area off the screen, or one with no width, yields no rectangle, so the caller has nowhere
    // to draw.
    EXPECT_FALSE(screen.BeginOverlay(640, 0, 10, 10).has_value());
    EXPECT_FALSE(screen.BeginOverlay(0, 0, 0, 10).has_value());
}

TEST(ScreenBufferSize, OtherScreenSizesClipToThemselves) {
    gk::DibImage sheet =
        gfx_test::Patterned(400, 300, [](int x, int) { return static_cast<std::uint8_t>(x % 7); });
    gk::ScreenBuffer screen;
    ASSERT_EQ(screen.Init(sheet, 400, 259), 1);
    EXPECT_THAT(screen.Dirty(), ElementsAre(ScreenRect{0, 0, 400, 259, false}));
    screen.Reset(gk::ScreenBuffer::kResetDirty);
    // The limits come from Init and not from 640 × 480: 400 - 390 = 10 columns and 259 - 250 = 9
    // rows remain.
    screen.DrawSprite(390, 250, sheet, 0, 0, 30, 30);
    EXPECT_THAT(screen.Dirty(), ElementsAre(ScreenRect{390, 250, 10, 9, true}));
    gk::DibImage tooSmall = gfx_test::Patterned(10, 10, [](int, int) { return std::uint8_t{1}; });
    gk::ScreenBuffer failing;
    // A screen width of 0 makes Init report 0.
    EXPECT_EQ(failing.Init(tooSmall, 0, 480), 0);
}

}  // namespace
