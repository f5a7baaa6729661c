#include <gtest/gtest.h>

#include "bj/table/TableLayout.h"
#include "gamekit/graphics/ButtonTable.h"
#include "gamekit/graphics/ScreenBuffer.h"
#include "tests/assets/AssetFiles.h"

namespace {

namespace L = bj::layout;

// The hit map as a module reads it: through its button table, with the layout's records.
class HitMapTest : public ::testing::Test {
  protected:
    HitMapTest() {
        EXPECT_EQ(map_.LoadFromBytes(assets_test::ReadFile(assets_test::kRes + "/BtnData.bmp")), 1);
        EXPECT_EQ(sheet_.CreateBlank(L::kSheet.width, L::kSheet.height), 1);
        EXPECT_EQ(screen_.Init(sheet_, L::kTable.width, L::kTable.height), 1);
        std::vector<gk::ButtonRecord> records(L::kButtonCount);
        for (const auto& b : L::kButtons) {
            gk::ButtonRecord& r = records[static_cast<std::size_t>(b.id)];
            r.kind = b.kind;
            r.x = b.place.x;
            r.y = b.place.y;
            r.width = b.size.width;
            r.height = b.size.height;
            r.enabled = 1;
            r.sharesPlaceOf = b.sharesPlaceOf;
        }
        records[L::kNewGame].enabled = 0;
        table_ = std::make_unique<gk::ButtonTable>(records, screen_, sheet_, gk::kOpaque, hooks_);
        table_->SetHitMap(map_);
    }

    gk::DibImage map_, sheet_;
    gk::ScreenBuffer screen_;
    gk::ButtonHooks hooks_;
    std::unique_ptr<gk::ButtonTable> table_;
};

TEST_F(HitMapTest, IsHalfTheTableAndHoldsOnlyButtonIds) {
    EXPECT_EQ(map_.Width(), L::kHitMap.width);
    EXPECT_EQ(map_.Height(), L::kHitMap.height);
    EXPECT_EQ(map_.Header().info.bitCount, 8);
    EXPECT_GT(map_.Header().info.height, 0);  // bottom row first
    for (int y = 0; y < map_.Height(); ++y)
        for (int x = 0; x < map_.Width(); ++x) {
            int id = *map_.PixelAddress(x, y);
            // 16 shares the Split place and is never painted.
            ASSERT_TRUE(id >= 0 && id < L::kButtonCount && id != L::kNewGame) << x << "," << y;
        }
}

TEST_F(HitMapTest, EveryButtonIsFoundInsideItsAreaAndNotJustOutside) {
    for (const auto& b : L::kButtons) {
        if (b.sharesPlaceOf != 0)
            continue;
        SCOPED_TRACE(b.hint);
        int cx = b.place.x + b.size.width / 2, cy = b.place.y + b.size.height / 2;
        EXPECT_EQ(table_->ButtonAt(cx, cy), b.id);
        if (b.id == L::kBetAgain) {
            // An ellipse: its box's corners are outside it.
            EXPECT_NE(table_->ButtonAt(b.place.x + 2, b.place.y + 2), b.id);
            EXPECT_EQ(table_->ButtonAt(b.place.x + 2, cy), b.id);
            EXPECT_EQ(table_->ButtonAt(cx, b.place.y + 2), b.id);
            continue;
        }
        // A map pixel stands for the table pixel at its even corner; the first even point
        // of the area is the button's, and so is its far corner unless a chip drawn later
        // lies over it.
        EXPECT_EQ(table_->ButtonAt(b.place.x + (b.place.x & 1), b.place.y + (b.place.y & 1)), b.id);
        if (b.id < L::kBet1 || b.id >= L::kBet500) {
            EXPECT_EQ(table_->ButtonAt(b.place.x + b.size.width - 2, b.place.y + b.size.height - 2),
                      b.id);
        }
        EXPECT_NE(table_->ButtonAt(b.place.x - 2, cy), b.id);
        EXPECT_NE(table_->ButtonAt(b.place.x + b.size.width + 1, cy), b.id);
        EXPECT_NE(table_->ButtonAt(cx, b.place.y - 2), b.id);
        EXPECT_NE(table_->ButtonAt(cx, b.place.y + b.size.height + 1), b.id);
    }
}

TEST_F(HitMapTest, OverlappingChipsBelongToTheOneDrawnOnTop) {
    // $5 is drawn after $1, so their shared corner is the $5 chip's.
    const auto& five = L::kButtons[L::kBet5 - 1];
    ASSERT_EQ(five.id, L::kBet5);
    EXPECT_EQ(table_->ButtonAt(five.place.x + 1, five.place.y + 1), L::kBet5);
}

TEST_F(HitMapTest, FeltBetweenButtonsIsNoButton) {
    struct Spot {
        int x, y;
    };
    for (Spot s : {Spot{0, 0}, Spot{320, 100}, Spot{600, 200}, Spot{150, 250}, Spot{200, 360},
                   Spot{639, 479}, Spot{2, 470}})
        EXPECT_EQ(table_->ButtonAt(s.x, s.y), 0) << s.x << "," << s.y;
}

TEST_F(HitMapTest, NewGameTakesTheSplitPlaceWhileEnabled) {
    const auto& split = L::kButtons[L::kSplit - 1];
    int cx = split.place.x + 10, cy = split.place.y + 10;
    EXPECT_EQ(table_->ButtonAt(cx, cy), L::kSplit);
    table_->Enable(L::kNewGame);
    EXPECT_EQ(table_->ButtonAt(cx, cy), L::kNewGame);
}

}  // namespace
