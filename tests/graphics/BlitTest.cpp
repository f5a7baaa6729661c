// Blits and fills against a model: every destination pixel is either the right source pixel
// or untouched, whatever the edges cut.
#include <gtest/gtest.h>

#include "gamekit/graphics/Blit.h"
#include "tests/graphics/GraphicsFixtures.h"

namespace {

// Draws into a small image prefilled with a value that the sources do not hold, then reads the
// pixels back, so a write in the wrong place or a missing one shows. The first test works out
// every expected pixel again from the case's own numbers; the later ones use a diagonal pattern or
// one rectangle whose result is known. Cases that set a clip start from a new destination, because
// clip and pixels stay with the image. The return value is checked too: 1 when something was
// drawn, 0 when nothing was left after cutting.
constexpr std::uint8_t kUntouched = 0xFF;

// Each value tells its own position, so a copy shifted by one column or row cannot pass: (3, 1)
// holds 23, and the last pixel (19, 5) holds 119.
gk::DibImage Source() {
    // 20 × 6, values 0..119, no 0xFF.
    return gfx_test::Patterned(20, 6,
                               [](int x, int y) { return static_cast<std::uint8_t>(x + 20 * y); });
}

gk::DibImage Destination() {
    return gfx_test::Patterned(8, 8, [](int, int) { return kUntouched; });
}

struct BlitCase {
    const char* name;
    int x, y, sourceX, sourceY, width, height;
    plat::RECT clip;
    // The expected return value of Blit, 1 or 0, not a number of pixels.
    int copied;
};

TEST(Blit, CopiesOnlyWhatLiesInsideTheClipAndTheSource) {
    const plat::RECT whole{0, 0, 8, 8};
    // Cutting a left or top edge must move the source start by the same amount. With x = -10 and
    // width 14, destination columns 0 to 3 remain and show source columns 10 to 13, not 0 to 3.
    BlitCase cases[] = {
        {"inside", 1, 2, 3, 1, 4, 3, whole, 1},
        {"left edge cut moves the source", -10, 0, 0, 0, 14, 2, whole, 1},
        {"top edge cut", 2, -3, 1, 0, 3, 5, whole, 1},
        {"right edge cut", 6, 1, 0, 0, 5, 2, whole, 1},
        {"bottom edge cut", 0, 6, 0, 0, 3, 5, whole, 1},
        {"all four edges", -2, -2, 0, 0, 12, 12, whole, 1},
        {"source ends early", 0, 0, 17, 4, 6, 6, whole, 1},
        {"source starts before the image", 0, 0, -2, -1, 4, 4, whole, 1},
        {"smaller clip", 0, 0, 0, 0, 8, 8, {2, 3, 5, 6}, 1},
        {"left of the image", -5, 0, 0, 0, 5, 2, whole, 0},
        {"below the image", 0, 8, 0, 0, 2, 2, whole, 0},
        {"outside the clip", 0, 0, 0, 0, 2, 2, {4, 4, 8, 8}, 0},
        {"zero width", 0, 0, 0, 0, 0, 3, whole, 0},
        {"zero height", 0, 0, 0, 0, 3, 0, whole, 0},
        {"source entirely right of it", 0, 0, 20, 0, 3, 3, whole, 0},
    };
    const gk::DibImage source = Source();
    for (const BlitCase& c : cases) {
        gk::DibImage destination = Destination();
        destination.SetClip(c.clip);
        EXPECT_EQ(gk::Blit(source, destination, c.x, c.y, c.sourceX, c.sourceY, c.width, c.height),
                  c.copied)
            << c.name;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // The mapping run backwards, from a destination pixel to the source pixel that
                // belongs there. It may fall outside the source, so inSource is tested before At
                // reads it.
                int sx = c.sourceX + x - c.x, sy = c.sourceY + y - c.y;
                // Right and bottom edges are exclusive here, in the clip and in the source.
                bool inRect = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
                bool inClip =
                    x >= c.clip.left && x < c.clip.right && y >= c.clip.top && y < c.clip.bottom;
                bool inSource = sx >= 0 && sx < 20 && sy >= 0 && sy < 6;
                std::uint8_t want =
                    inRect && inClip && inSource ? gfx_test::At(source, sx, sy) : kUntouched;
                ASSERT_EQ(gfx_test::At(destination, x, y), want)
                    << c.name << " at " << x << "," << y;
            }
    }
}

TEST(Blit, KeyLeavesKeyColouredBytesOutAndOpaqueCopiesThem) {
    // Zeros on the diagonal; the key for index 0 is 16777216.
    const gk::DibImage source = gfx_test::Patterned(
        4, 4, [](int x, int y) { return static_cast<std::uint8_t>(x == y ? 0 : 5); });
    struct {
        // No source pixel is 9, so that key leaves nothing out and must give the same result as
        // kOpaque.
        int key;
        std::uint8_t onDiagonal;
    } cases[] = {{gk::MakeKey(0), kUntouched}, {gk::kOpaque, 0}, {gk::MakeKey(9), 0}};
    for (const auto& c : cases) {
        gk::DibImage destination = Destination();
        ASSERT_EQ(gk::Blit(source, destination, 0, 0, 0, 0, 4, 4, c.key), 1);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(gfx_test::At(destination, i, i), c.onDiagonal) << c.key;
            // Picks one pixel off the diagonal in each row; the remainder brings row 3 back to
            // column 0.
            EXPECT_EQ(gfx_test::At(destination, (i + 1) % 4, i), 5) << c.key;
        }
    }
    // The key is the low byte of the number: index 5 keys out everything else.
    gk::DibImage destination = Destination();
    gk::Blit(source, destination, 0, 0, 0, 0, 4, 4, gk::MakeKey(5));
    EXPECT_EQ(gfx_test::At(destination, 1, 0), kUntouched);
    EXPECT_EQ(gfx_test::At(destination, 1, 1), 0);
}

TEST(BlitInk, WritesTheInkWhereTheSourceIsNotTheKeyWithinTheClip) {
    const gk::DibImage source = gfx_test::Patterned(
        4, 4, [](int x, int y) { return static_cast<std::uint8_t>(x == y ? 0 : 5); });
    constexpr std::uint8_t kInk = 99;
    struct {
        int key;
        std::uint8_t onDiagonal, offDiagonal;
    } cases[] = {{gk::MakeKey(0), kUntouched, kInk},
                 {gk::MakeKey(5), kInk, kUntouched},
                 {gk::kOpaque, kInk, kInk}};
    for (const auto& c : cases) {
        gk::DibImage destination = Destination();
        ASSERT_EQ(gk::BlitInk(source, destination, 0, 0, 0, 0, 4, 4, c.key, kInk), 1);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(gfx_test::At(destination, i, i), c.onDiagonal) << c.key;
            EXPECT_EQ(gfx_test::At(destination, (i + 1) % 4, i), c.offDiagonal) << c.key;
        }
    }
    // Cut as Blit cuts: the left columns fall off the image, the clip keeps the rest out.
    gk::DibImage destination = Destination();
    destination.SetClip({0, 0, 2, 8});
    // Source column 0 falls off at x = -1, columns 1 to 3 would land on 0 to 2, and the clip's
    // exclusive right edge at 2 leaves columns 0 and 1.
    EXPECT_EQ(gk::BlitInk(source, destination, -1, 0, 0, 0, 4, 4, gk::kOpaque, kInk), 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(gfx_test::At(destination, x, y), x < 2 && y < 4 ? kInk : kUntouched)
                << x << "," << y;
    EXPECT_EQ(gk::BlitInk(source, destination, 3, 0, 0, 0, 4, 4, gk::kOpaque, kInk), 0);
}

TEST(Fill, SetsTheClippedRectangleOnly) {
    gk::DibImage image = Destination();
    image.SetClip({1, 1, 7, 7});
    // Columns -3 to 2 and rows 5 to 14 meet the clip of 1 to 6 in columns 1 and 2 and rows 5 and
    // 6.
    EXPECT_EQ(gk::Fill(image, -3, 5, 6, 10, 42), 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool filled = x >= 1 && x < 3 && y >= 5 && y < 7;
            ASSERT_EQ(gfx_test::At(image, x, y), filled ? 42 : kUntouched) << x << "," << y;
        }
    // Column 7 is the first one outside the clip, so nothing is left to fill.
    EXPECT_EQ(gk::Fill(image, 7, 0, 3, 3, 42), 0);
    EXPECT_EQ(gk::Fill(image, 2, 2, 0, 3, 42), 0);
}

}  // namespace
