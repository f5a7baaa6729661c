// The betting rules of a table's chips: what a chip adds, what taking one away leaves, the
// top chip of a bet and the bet-again control.
#include <gtest/gtest.h>

#include "gamekit/table/Betting.h"

namespace {

struct ChipCase {
    double bet, chip, moneyLeft, maxBet, added;
};

TEST(BettingTest, ChipAddsOnlyWhatIsCoveredAndUpToTheMaximum) {
    // Money is weighed against the bet plus the chip: with 10 bet, 15 covers a chip of 5 but 14.99
    // adds nothing. The maximum instead cuts the chip down, so 498 takes 2 of a 5, yet 499.5 takes
    // nothing for the half left.
    const ChipCase cases[] = {
        {0, 5, 1000, 500, 5},     {498, 5, 1000, 500, 2},     {500, 1, 1000, 500, 0},
        {499.5, 1, 1000, 500, 0}, {0, 25, 20, 500, 0},        {10, 5, 15, 500, 5},
        {10, 5, 14.99, 500, 0},   {400, 500, 2000, 500, 100},
    };
    for (const ChipCase& c : cases) {
        const gk::BetLimits limits{c.moneyLeft, 5, c.maxBet};
        EXPECT_EQ(gk::ChipAddition(c.bet, c.chip, limits), c.added)
            << "bet " << c.bet << " chip " << c.chip << " money " << c.moneyLeft;
    }
}

TEST(BettingTest, TakingAwayNeverLeavesANegativeBet) {
    EXPECT_EQ(gk::BetWithoutChip(30, 5), 25);
    EXPECT_EQ(gk::BetWithoutChip(5, 5), 0);
    EXPECT_EQ(gk::BetWithoutChip(3, 25), 0);
    // A fraction survives even when the chip is larger than the bet: 12.5 less 25 leaves 0.5, not
    // 0.
    EXPECT_EQ(gk::BetWithoutChip(12.5, 25), 0.5);
}

TEST(BettingTest, TopChipIsTheSmallestOfTheBreakdown) {
    // 37 breaks into 25, 5, 5, 1 and 1, so a 1 is on top; the half in 12.5 has no chip.
    const std::pair<double, int> cases[] = {{37, 1},  {75, 25},   {1000, 500}, {10, 5},
                                            {50, 25}, {200, 100}, {12.5, 1},   {500, 500}};
    for (auto [bet, chip] : cases) EXPECT_EQ(gk::TopChip(bet), chip) << bet;
}

TEST(BettingTest, BetAgainWantsSomethingToChange) {
    const gk::BetLimits rich{1000, 5, 500}, poor{30, 5, 500};
    EXPECT_TRUE(gk::BetAgainAvailable(0, 50, rich));
    EXPECT_FALSE(gk::BetAgainAvailable(50, 50, rich));
    EXPECT_FALSE(gk::BetAgainAvailable(0, 0, rich));
    EXPECT_EQ(gk::BetAgainAmount(50, rich), 50);
    // Not affordable: all the money, once.
    EXPECT_TRUE(gk::BetAgainAvailable(0, 50, poor));
    EXPECT_EQ(gk::BetAgainAmount(50, poor), 30);
    // The bet already stands at the 30 that betting again would give, so nothing would change.
    EXPECT_FALSE(gk::BetAgainAvailable(30, 50, poor));
}

}  // namespace
