// The client's own rules without a table: betting, results, chip stacks, labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bj/client/ClientRecord.h"
#include "bj/client/Results.h"
#include "bj/table/ChipStacks.h"
#include "bj/table/TableLayout.h"
#include "bj/table/TableView.h"
#include "gamekit/graphics/ColourKey.h"
#include "gamekit/graphics/DibImage.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/LoopbackLink.h"

namespace {

// Matching is case-sensitive: "win" is not read as a win but comes out as a push. Insurance is
// decoded from both hands' flags, and a NOPLAY on the first lets the second decide.
TEST(ResultsTest, FlagsDecodeExactly) {
    EXPECT_EQ(bj::DecodeResult1("LOOSE"), bj::kResultLose);
    EXPECT_EQ(bj::DecodeResult1("WIN2.5"), bj::kResultNatural);
    EXPECT_EQ(bj::DecodeResult1("win"), bj::kResultPush);
    EXPECT_EQ(bj::DecodeResult2("NOPLAY"), bj::kResultNoPlay);
    EXPECT_EQ(bj::DecodeResult2("WIN"), bj::kResultWin);
    EXPECT_EQ(bj::DecodeInsuranceResult("NOPLAY", "WIN"), bj::kResultWin);
    EXPECT_EQ(bj::DecodeInsuranceResult("LOOSE", ""), bj::kResultLose);
}

// The arguments are the result, the stake and the extra stake of a double. A win pays both stakes,
// 10 + 10 = 20, a natural pays three to two, 10 * 1.5 = 15, and a push pays nothing even when
// doubled.
TEST(ResultsTest, WinAmountsFollowTheStakeAndTheDouble) {
    EXPECT_EQ(bj::WinAmount(bj::kResultWin, 10, 0), 10);
    EXPECT_EQ(bj::WinAmount(bj::kResultWin, 10, 10), 20);
    EXPECT_EQ(bj::WinAmount(bj::kResultNatural, 10, 0), 15);
    EXPECT_EQ(bj::WinAmount(bj::kResultPush, 10, 10), 0);
}

// Code 1 is a loss, 2 a push, and 3 and 4 are both worded as wins. Two losses or two pushes shrink
// to one short sentence, while two wins keep both halves because their amounts can differ. Code 0
// on one hand is enough for the fallback text.
TEST(ResultsTest, SplitSentencesCoverEveryPair) {
    struct Case {
        int r1, r2;
        const char* text;
    };
    const Case cases[] = {
        {3, 4, "You win $10.00 on hand 1 and $15.00 on hand 2"},
        {1, 1, "Dealer wins"},
        {2, 2, "Push"},
        {3, 1, "You win $10.00 on hand 1 and dealer wins on hand 2"},
        {1, 3, "Dealer wins on hand 1 and you win $15.00 on hand 2"},
        {3, 2, "You win $10.00 on hand 1 and it's push on hand 2"},
        {2, 3, "It's push on hand 1 and you win $15.00 on hand 2"},
        {1, 2, "Dealer wins on hand 1 and it's push on hand 2"},
        {2, 1, "It's push on hand 1 and dealer wins on hand 2"},
        {1, 0, "Unhandle won state!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bj::SplitResultText(c.r1, c.r2, 10, 15), c.text) << c.r1 << c.r2;
    EXPECT_EQ(bj::ResultText(bj::kResultWin, 12.5), "You win $12.50");
    EXPECT_EQ(bj::ResultText(0, 0), "Unhandle won state!");
}

// The largest chip that fits is taken first and the list keeps that order: 12.5 becomes 5, 5, 1, 1
// and a half, and 631 becomes 500, 100, 25, 5 and 1. Zero and negative amounts give no chips.
TEST(ChipStackTest, AmountsBreakDownGreedily) {
    // $1 0, $5 1, $25 2, $100 3, $500 4, half dollar 5.
    EXPECT_EQ(bj::ChipBreakdown(12.5), (std::vector<int>{1, 1, 0, 0, 5}));
    EXPECT_EQ(bj::ChipBreakdown(631), (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_TRUE(bj::ChipBreakdown(0).empty());
    EXPECT_TRUE(bj::ChipBreakdown(-5).empty());
}

TEST(ChipStackTest, JitterIsOneStepAtMost) {
    gk::CardRandom random(7);
    bj::ChipJitter jitter;
    jitter.Fill(random);
    // Guards against a Fill that leaves every shift at zero, which would pass the range checks
    // unnoticed.
    bool moved = false;
    for (int stack = 0; stack < bj::kStacks; ++stack) {
        for (int chip = 0; chip < 40; ++chip) {
            const int shift = jitter.Shift(stack, chip);
            EXPECT_GE(shift, -1);
            EXPECT_LE(shift, 1);
            moved |= shift != 0;
        }
    }
    EXPECT_TRUE(moved);
}

// A sliding stack is cut to its cell: a seventeenth chip would cover the top of the
// sixteenth with its lower rows.
TEST(ChipStackTest, ASlidingStackShowsSixteenChipsAtMost) {
    gk::DibImage sheet;
    ASSERT_EQ(sheet.CreateBlank(bj::layout::kSheet.width, bj::layout::kSheet.height), 1);
    // $500 chips, each row of its own colour so that a chip drawn higher looks different.
    const bj::layout::Point chip500 = bj::layout::kChipSprites[4];
    // The colours start at 1 because colour 0 is used as the key below; a row painted with 0 would
    // be transparent.
    for (int row = 0; row < bj::layout::kChip.height; ++row)
        for (int col = 0; col < bj::layout::kChip.width; ++col)
            *sheet.PixelAddress(chip500.x + col, chip500.y + row) =
                static_cast<std::uint8_t>(1 + row);
    const int key = gk::MakeKey(0);
    gk::CardRandom random(3);
    bj::ChipJitter jitter;
    jitter.Fill(random);
    // Draws a stack on a fresh surface and copies its whole cell. The sheet, key and jitter are
    // shared by all calls, so two results can differ only through the number of chips.
    auto cell = [&](int chips) {
        bj::ChipSurface surface;
        EXPECT_EQ(surface.Create(), 1);
        surface.Draw(bj::kStake1, 500.0 * chips, sheet, key, jitter);
        std::vector<std::uint8_t> pixels;
        for (int y = 0; y < bj::ChipSurface::kCellHeight; ++y)
            for (int x = 0; x < bj::ChipSurface::kCellWidth; ++x)
                pixels.push_back(*surface.Image().PixelAddress(x, y));
        return pixels;
    };
    const std::vector<std::uint8_t> sixteen = cell(16);
    // Fifteen must look different, or the equality below would also pass for a stack cut too early
    // or not drawn at all.
    EXPECT_NE(cell(15), sixteen);
    for (int chips : {17, 18, 21, 40}) EXPECT_EQ(cell(chips), sixteen) << chips << " chips";
}

// Value 1 is an ace and 13 a king. A soft hand shows both totals, but an ace with a king shows one
// text, and the flag decides whether that is the name or plain "21". A bust keeps its total, and
// an empty hand has an empty label.
TEST(HandLabelTest, TotalsSoftHandsAndBlackjacks) {
    using C = gk::Card;
    EXPECT_EQ(bj::HandLabel({C{0, 1}, C{1, 6}}, false), "7/17");
    EXPECT_EQ(bj::HandLabel({C{0, 1}, C{1, 13}}, false), "Black Jack");
    EXPECT_EQ(bj::HandLabel({C{0, 1}, C{1, 13}}, true), "21");
    EXPECT_EQ(bj::HandLabel({C{0, 13}, C{1, 12}, C{2, 2}}, false), "22");
    EXPECT_EQ(bj::HandLabel({}, false), "");
}

// The number is checked as well as the names: a state inserted before kFatal would shift it and
// fail here. Lookup by name is case-sensitive and reports an unknown name by returning false.
TEST(ClientStateTest, NamesRoundTripInTheirFixedOrder) {
    EXPECT_STREQ(bj::ClientStateName(bj::ClientState::kBetting), "BETTING");
    EXPECT_EQ(static_cast<int>(bj::ClientState::kFatal), 42);
    bj::ClientState state{};
    ASSERT_TRUE(bj::ClientStateFromName("WAITCONTINUE", &state));
    EXPECT_EQ(state, bj::ClientState::kWaitContinue);
    EXPECT_FALSE(bj::ClientStateFromName("waitcontinue", &state));
}

}  // namespace
