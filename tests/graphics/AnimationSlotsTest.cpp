// Animation slots: straight steps, sequential and parallel slots, the full table, the
// erase and leave modes, and the card-flight curve.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gamekit/graphics/AnimationSlots.h"
#include "tests/graphics/GraphicsFixtures.h"

namespace {

// The background pattern is taken modulo 200 and so stays below 200; a pixel of 222 can only come
// from the sprite.
constexpr std::uint8_t kSprite = 222;

// Member order matters: slots is built from screen, so screen must be declared before it.
struct Anim : testing::Test {
    Anim()
        : sheet(gfx_test::Patterned(700, 560,
                                    [](int x, int y) -> std::uint8_t {
                                        // These ten by ten pixels at (0, 500) are the source area
                                        // that Start() passes on.
                                        if (y >= 500 && y < 510 && x < 10)
                                            return kSprite;
                                        return static_cast<std::uint8_t>((x + y) % 200);
                                    })),
          slots(screen) {
        screen.Init(sheet);
        // Empties the dirty list, so that the first Frame() reports only areas its own step added.
        screen.Reset(gk::ScreenBuffer::kResetDirty);
    }
    bool Start(int sx, int sy, int ex, int ey, int steps, int mode) {
        return slots.Start(sheet, 0, 500, sx, sy, ex, ey, 10, 10, steps, mode);
    }
    // Where this frame's sprites were drawn (the overlay areas), in order.
    std::vector<std::pair<int, int>> Frame() {
        // The step must come before Dirty() is read, and the list is reset only afterwards;
        // without that reset the next frame would report these areas again. Sprites drawn fixed
        // are not overlays, so a frame that only lands one returns an empty list.
        int done = slots.StepAll();
        std::vector<std::pair<int, int>> at;
        for (const gk::ScreenRect& r : screen.Dirty())
            if (r.overlay)
                at.emplace_back(r.x, r.y);
        lastDone = done;
        screen.Reset(gk::ScreenBuffer::kResetDirty);
        return at;
    }
    gk::DibImage sheet;
    gk::ScreenBuffer screen;
    gk::AnimationSlots slots;
    int lastDone = -1;
};

using Points = std::vector<std::pair<int, int>>;

// The steps are 25 and 12.5. Positions are cut to whole pixels but the fraction is carried on: y
// goes 12, 25, 37, where a step cut to 12 would reach only 36. The done result turns 1 one frame
// after the last animation ends.
TEST_F(Anim, StraightStepsReachTheEndAndFreeTheSlot) {
    ASSERT_TRUE(Start(0, 0, 100, 50, 4, 0));
    EXPECT_EQ(Frame(), (Points{{25, 12}}));
    EXPECT_EQ(Frame(), (Points{{50, 25}}));
    EXPECT_EQ(Frame(), (Points{{75, 37}}));
    EXPECT_EQ(Frame(), Points{});  // the fourth step ends it
    EXPECT_EQ(lastDone, 0);
    EXPECT_EQ(slots.ActiveCount(), 0);
    EXPECT_EQ(Frame(), Points{});
    EXPECT_EQ(lastDone, 1);
}

TEST_F(Anim, NegativeAndUnevenStepsKeepTheirFraction) {
    ASSERT_TRUE(Start(100, 100, 93, 100, 3, 0));  // -7/3 per step
    EXPECT_EQ(Frame(), (Points{{97, 100}}));      // 97.67 rounds down
    EXPECT_EQ(Frame(), (Points{{95, 100}}));      // 95.33
}

// The 13 requested steps shrink to one, so the first frame already lands the sprite at (100, 50).
// Pixel (105, 55) lies inside it and would otherwise show the background's 160.
TEST_F(Anim, WithAnimationsOffEveryAnimationTakesOneStep) {
    slots.SetAnimationsOn(false);
    ASSERT_TRUE(Start(0, 0, 100, 50, 13, gk::kAnimLeaveAtEnd));
    EXPECT_EQ(Frame(), Points{});
    EXPECT_EQ(slots.ActiveCount(), 0);
    EXPECT_EQ(gfx_test::At(screen.Back(), 105, 55), kSprite);  // left at its end
}

// Here the mode decides the order: the two kAnimLeaveAtEnd animations queue up and need 2 + 2
// frames, while the two of mode 0 advance in the same frame.
TEST_F(Anim, SequentialSlotsRunOneAfterAnotherParallelOnesTogether) {
    ASSERT_TRUE(Start(0, 0, 20, 0, 2, gk::kAnimLeaveAtEnd));
    ASSERT_TRUE(Start(0, 100, 20, 100, 2, gk::kAnimLeaveAtEnd));
    EXPECT_EQ(Frame(), (Points{{10, 0}}));
    EXPECT_EQ(Frame(), Points{});  // the first ends (drawn fixed); the second still waits
    EXPECT_EQ(Frame(), (Points{{10, 100}}));
    EXPECT_EQ(Frame(), Points{});
    EXPECT_EQ(lastDone, 0);
    EXPECT_EQ(Frame(), Points{});
    EXPECT_EQ(lastDone, 1);

    ASSERT_TRUE(Start(0, 200, 20, 200, 2, 0));
    ASSERT_TRUE(Start(0, 300, 20, 300, 2, 0));
    EXPECT_EQ(Frame(), (Points{{10, 200}, {10, 300}}));
}

TEST_F(Anim, AFullTableDropsTheNewAnimationAndStillEnds) {
    for (int i = 0; i < gk::AnimationSlots::kSlotCount; ++i) ASSERT_TRUE(Start(0, 0, 10, 10, 2, 0));
    EXPECT_FALSE(Start(0, 0, 10, 10, 2, 0));
    EXPECT_EQ(slots.ActiveCount(), 21);
    // Mode 0 runs all 21 together, so two frames finish them and the third reports done; the
    // refused start leaves nothing behind to wait for.
    Frame();
    Frame();
    EXPECT_EQ(Frame(), Points{});
    EXPECT_EQ(lastDone, 1);
    slots.ClearAll();
    EXPECT_TRUE(Start(0, 0, 10, 10, 2, 0));
}

TEST_F(Anim, ErasingTheStartRedrawsSpritesStillWaiting) {
    // A card lying at (50, 50) flies off and erases its place; a second one waits on top.
    screen.DrawFixed(50, 50, sheet, 0, 500, 10, 10);
    ASSERT_TRUE(Start(50, 50, 200, 50, 3, gk::kAnimEraseStart));
    // Covers x 52 to 61, overlapping the first card's 50 to 59. Column 50 therefore belongs to the
    // first card alone, 53 to both and 61 to the waiting one alone. After one step the first card
    // is at x = 100, clear of all three.
    ASSERT_TRUE(Start(52, 50, 300, 50, 3, gk::kAnimEraseStart));
    Frame();
    EXPECT_EQ(gfx_test::At(screen.Back(), 50, 55), (50 + 55) % 200);  // the place erased
    EXPECT_EQ(gfx_test::At(screen.Back(), 53, 55), kSprite);          // the waiting card kept
    EXPECT_EQ(gfx_test::At(screen.Back(), 61, 55), kSprite);
}

TEST(FlightCurve, StartsAtTheStartEndsAtTheEndAndBulgesBetween) {
    gk::FlightAxis x{505, 337, 0.25, 0.25};
    EXPECT_EQ(gk::FixedToInt(gk::FlightCoordinate(x, 0, 13)), 505);
    EXPECT_EQ(gk::FixedToInt(gk::FlightCoordinate(x, 13, 13)), 337);
    // Stricter than the whole-number checks above: the end points must carry no leftover fraction.
    EXPECT_EQ(gk::FlightCoordinate(x, 0, 13), gk::ToFixed(505));
    EXPECT_EQ(gk::FlightCoordinate(x, 13, 13), gk::ToFixed(337));
    // t = 64: ((a + 16) 64 + (c + 16) 64) / 128 = (a + c) / 2 + 16.
    EXPECT_EQ(gk::FlightCoordinate(x, 1, 2), gk::ToFixed(421 + 16));
    gk::FlightAxis y{0, 222, 1.8, -0.25};
    for (int steps : {1, 5, 13})
        EXPECT_EQ(gk::FixedToInt(gk::FlightCoordinate(y, steps, steps)), 222) << steps;
    // t = 128 k / n in whole numbers: k = 1 of 13 is t = 9.
    double t = 9, expected = ((0 + 1.8 * t) * (128 - t) + (222 - 0.25 * (128 - t)) * t) / 128;
    // A fixed-point value holds 21 fraction bits, hence the division by 1 << 21. With t = 9 the
    // result is about 28.58; the tolerance spans some twenty units of the last bit.
    EXPECT_NEAR(static_cast<double>(gk::FlightCoordinate(y, 1, 13)) / (1 << 21), expected, 1e-5);
}

TEST_F(Anim, CardFlightsFollowTheCurve) {
    gk::FlightAxis x{505, 337, 0.25, 0.25}, y{0, 222, 1.8, -0.25};
    ASSERT_TRUE(slots.StartFlight(sheet, 0, 500, x, y, 10, 10, 2, gk::kAnimLeaveAtEnd));
    // Halfway, y is (115.2 + 206) / 2 = 160.6. Taking it from FlightCoordinate ties the slot's
    // drawing to the curve checked above.
    int midY = gk::FixedToInt(gk::FlightCoordinate(y, 1, 2));
    EXPECT_EQ(Frame(), (Points{{437, midY}}));
    EXPECT_EQ(Frame(), Points{});
    // The sprite lands at (337, 222), so this pixel is inside it; the background there would be
    // 165.
    EXPECT_EQ(gfx_test::At(screen.Back(), 340, 225), kSprite);
}

}  // namespace
