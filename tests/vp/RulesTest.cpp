// Hand rating and the pay table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "VP/rules/EvaluateHand.h"
#include "VP/rules/PayTable.h"
#include "tests/vp/VpRig.h"

namespace vp {
namespace {

using test::ParseHand;

// The cards are written as value and suit, with T for the ten, and separated by spaces. They stand
// in the order dealt, so rows can place the same pair at different positions.
struct RatedHand {
    const char* cards;
    int code;
};

class EvaluateHandTest : public ::testing::TestWithParam<RatedHand> {};

TEST_P(EvaluateHandTest, RatesTheHand) {
    EXPECT_EQ(EvaluateHand(ParseHand(GetParam().cards)), GetParam().code) << GetParam().cards;
}

// Every code, the overlapping readings, and the order of the cards not mattering.
INSTANTIATE_TEST_SUITE_P(
    Hands, EvaluateHandTest,
    ::testing::Values(
        RatedHand{"2D 7H 9C JS KD", kNothing}, RatedHand{"TD TH 3C 7S KD", kNothing},
        RatedHand{"2D 2H 5C 9S KH", kNothing},  // a low pair pays nothing
        RatedHand{"JD JH 3C 7S 9D", kJacksOrBetter}, RatedHand{"3C QD 7S QH 9D", kJacksOrBetter},
        RatedHand{"KD 2H KC 7S 9D", kJacksOrBetter}, RatedHand{"AD 3H 7C 9S AS", kJacksOrBetter},
        RatedHand{"2D 2H 3C 3S 9D", kTwoPair},  // two low pairs still pay
        RatedHand{"9D KH 9C AS KD", kTwoPair}, RatedHand{"4D 8H 8C 4S 8D", kFullHouse},
        RatedHand{"7D 7H 7C 2S KD", kThreeOfAKind}, RatedHand{"2D 7H 7C 7S KD", kThreeOfAKind},
        RatedHand{"2D 3H KC KS KD", kThreeOfAKind},
        RatedHand{"AD 2H 3C 4S 5D", kStraight},  // the ace low
        RatedHand{"TD JH QC KS AD", kStraight},  // the ace high
        RatedHand{"6D 3H 5C 4S 7D", kStraight}, RatedHand{"QD KH AC 2S 3D", kNothing},
        RatedHand{"JD QH KC AS 2D", kNothing},  // no wrap past the king
        RatedHand{"2H 7H 9H JH KH", kFlush}, RatedHand{"KH 2H KC 2S KD", kFullHouse},
        RatedHand{"2H KH 2C KS KD", kFullHouse}, RatedHand{"2H KH 2C KS 2D", kFullHouse},
        RatedHand{"9D 9H 9C 9S KD", kFourOfAKind}, RatedHand{"3D KH KC KS KD", kFourOfAKind},
        RatedHand{"9S TS JS QS KS", kStraightFlush},
        RatedHand{"AC 2C 3C 4C 5C", kStraightFlush},  // the ace-low straight flush
        RatedHand{"AS KS QS JS TS", kRoyalFlush}, RatedHand{"TD QD AD JD KD", kRoyalFlush}));

TEST(AscendingOrderTest, SortsByValueWithTheAceLowKeepingTies) {
    // The result lists positions, not cards: the ace counts as 1 and stands at position 1, the two
    // at 4, the fives at 2 and 3 in their dealt order, and the king at 0.
    EXPECT_EQ(AscendingOrder(ParseHand("KD AH 5C 5S 2D")), (std::array<int, 5>{1, 4, 2, 3, 0}));
    // Every hand of values 1..4 (ties of every shape), and values outside the cards'.
    for (int code = 0; code < 4 * 4 * 4 * 4 * 4; ++code) {
        Hand hand{};
        // The code is read as five base-4 digits, one per card, lowest first, and each digit plus
        // 1 is the value. Code 6 has the digits 2, 1, 0, 0, 0 and gives the values 3, 2, 1, 1, 1.
        for (int i = 0, rest = code; i < 5; ++i, rest /= 4) hand[i] = gk::Card{i % 4, rest % 4 + 1};
        // Each seventh code also gets one value outside the cards, -3 for even codes and 99 for
        // odd ones, so the order must hold for any number.
        if (code % 7 == 0)
            hand[code % 5].value = code % 2 == 0 ? -3 : 99;
        // A stable sort of the positions serves as the reference, since it leaves equal values in
        // their dealt order.
        std::array<int, 5> expected{0, 1, 2, 3, 4};
        std::stable_sort(expected.begin(), expected.end(),
                         [&](int a, int b) { return hand[a].value < hand[b].value; });
        EXPECT_EQ(AscendingOrder(hand), expected) << code;
    }
}

// No particular code is expected for such cards. What counts is that the result stays within 0 to
// kHandCodeCount - 1.
TEST(EvaluateHandTest, InvalidCardsStillGetACode) {
    Hand garbage{};
    garbage[0] = gk::Card{-7, 99};
    garbage[3] = gk::Card{12, -2147483647};
    const int code = EvaluateHand(garbage);
    EXPECT_GE(code, 0);
    EXPECT_LT(code, kHandCodeCount);
}

TEST(PayTableTest, RowsAreTheOneCoinRowTimesTheCoinsExceptTheFiveCoinRoyal) {
    // Four coins on a royal flush pay 4 times 250, the 1000 checked below. Five coins would give
    // 1250 by that rule but pay 5000.
    for (int coins = kMinCoins; coins <= kMaxCoins; ++coins) {
        for (int code = 0; code < kHandCodeCount; ++code) {
            const double expected =
                coins == 5 && code == kRoyalFlush ? 5000 : coins * PayTableEntry(1, code);
            EXPECT_EQ(PayTableEntry(coins, code), expected) << coins << " coins, code " << code;
        }
    }
    EXPECT_EQ(PayTableEntry(1, kJacksOrBetter), 1);  // the stake back
    EXPECT_EQ(PayTableEntry(1, kFullHouse), 7);
    EXPECT_EQ(PayTableEntry(4, kRoyalFlush), 1000);
}

// The calls lie one step outside each end of the coins and the codes, and the answer there is 0,
// not a neighbouring entry of the table.
TEST(PayTableTest, OutsideTheTablePaysNothing) {
    EXPECT_EQ(PayTableEntry(0, kRoyalFlush), 0);
    EXPECT_EQ(PayTableEntry(6, kRoyalFlush), 0);
    EXPECT_EQ(PayTableEntry(5, -1), 0);
    EXPECT_EQ(PayTableEntry(5, kHandCodeCount), 0);
}

}  // namespace
}  // namespace vp
