// The stud table's rules of showing: the display order of a hand, the bent flight and its
// rounding, and which amounts a chip stack holds.
#include <gtest/gtest.h>

#include "cs/rules/DisplayOrder.h"
#include "cs/table/TableView.h"
#include "gamekit/graphics/ArcStep.h"
#include "gamekit/table/ChipStacks.h"

namespace {

// Card number of a value (2..14) in a suit (0..3).
constexpr std::int32_t N(int value, int suit = 0) {
    // Numbers run from 0 to 12 within a suit, ace highest: N(2) is 0, N(14) is 12, N(2, 1) is 13
    // and N(14, 3) is 51. A value above 14 would spill into the next suit.
    return suit * 13 + value - 2;
}

// Filled by position. The name becomes part of the gtest test name, so it must be unique and hold
// only letters, digits or underscores.
struct OrderCase {
    const char* name;
    cs::Hand dealt;
    cs::Hand shown;
};

// Shares its name with the function under test, so the call below must keep its cs:: prefix: a
// plain DisplayOrder(...) would name this class.
class DisplayOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(DisplayOrder, GroupsTheBestCombinationFirst) {
    EXPECT_EQ(cs::DisplayOrder(GetParam().dealt), GetParam().shown);
}

// Group size outranks card value: in the full house three threes precede two kings. Among groups
// of one size the higher value leads, as queens before fives. In a five-high straight the ace
// counts low and goes last, while above a ten-high run it leads.
INSTANTIATE_TEST_SUITE_P(Hands, DisplayOrder,
                         ::testing::Values(OrderCase{"HighCard",
                                                     {N(3), N(14, 1), N(9), N(11, 2), N(6)},
                                                     {N(14, 1), N(11, 2), N(9), N(6), N(3)}},
                                           OrderCase{"PairThenOthers",
                                                     {N(4), N(13), N(9, 1), N(9, 2), N(2)},
                                                     {N(9, 1), N(9, 2), N(13), N(4), N(2)}},
                                           OrderCase{"TwoPairHigherFirst",
                                                     {N(5), N(12), N(5, 1), N(14), N(12, 3)},
                                                     {N(12), N(12, 3), N(5), N(5, 1), N(14)}},
                                           OrderCase{"TripleBeforeKickers",
                                                     {N(14), N(7), N(7, 1), N(2), N(7, 2)},
                                                     {N(7), N(7, 1), N(7, 2), N(14), N(2)}},
                                           OrderCase{"FullHouseTripleFirst",
                                                     {N(13), N(3), N(13, 1), N(3, 1), N(3, 2)},
                                                     {N(3), N(3, 1), N(3, 2), N(13), N(13, 1)}},
                                           OrderCase{"FourThenKicker",
                                                     {N(2), N(10), N(10, 1), N(10, 2), N(10, 3)},
                                                     {N(10), N(10, 1), N(10, 2), N(10, 3), N(2)}},
                                           OrderCase{"FiveHighStraightAceLast",
                                                     {N(14), N(2, 1), N(3), N(4, 2), N(5)},
                                                     {N(5), N(4, 2), N(3), N(2, 1), N(14)}},
                                           OrderCase{
                                               "FiveHighStraightFlush",
                                               {N(3, 3), N(14, 3), N(5, 3), N(2, 3), N(4, 3)},
                                               {N(5, 3), N(4, 3), N(3, 3), N(2, 3), N(14, 3)}},
                                           OrderCase{"AceHighStraightStays",
                                                     {N(10), N(14, 1), N(12), N(11), N(13, 2)},
                                                     {N(14, 1), N(13, 2), N(12), N(11), N(10)}}),
                         [](const auto& param) { return param.param.name; });

TEST(ArcStep, RunsFromStartToEndBentByBothFactors) {
    // The deal's x: 37 to 350 bent by -0.9 at both ends, in ten frames.
    EXPECT_EQ(gk::ArcStep(37, -0.9, 350, -0.9, 0, 10), 37);
    // The bend is weighted by s * (128 - s), which is zero at s = 0 and s = 128, so neither factor
    // can shift the end points.
    EXPECT_EQ(gk::ArcStep(37, -0.9, 350, -0.9, 10, 10), 350);
    // Halfway (s = 64) the straight line's 193.5 less 64 * 64 * 1.8 / 128 = 57.6.
    EXPECT_EQ(gk::ArcStep(37, -0.9, 350, -0.9, 5, 10), 135);
    // s is the whole part of 12.8 e: 38 after three frames.
    EXPECT_EQ(gk::ArcStep(0, 0, 128, 0, 3, 10), 38);
    // A straight flight to above the table cuts towards zero: -100 * 18 / 128 = -14.06.
    EXPECT_EQ(gk::ArcStep(0, 0, -100, 0, 1, 7), -14);
    // The last frame must give s = 128 exactly, even though 128 / 7 is not whole. Cutting the step
    // first would give 7 * 18 = 126 and stop at 201.
    EXPECT_EQ(gk::ArcStep(304, 0, 200, 0, 7, 7), 200);
}

// The limit counts chips, not money: 15 chips of 500 fit, yet 499.5 does not, because the half
// added to the 15 chips of 499 is the sixteenth.
TEST(ChipStack, FifteenChipsStackSixteenShowThePanel) {
    EXPECT_TRUE(cs::FitsStack(15 * 500.0));
    EXPECT_FALSE(cs::FitsStack(16 * 500.0));
    EXPECT_TRUE(cs::FitsStack(499));  // 4 + 3 + 4 + 4 chips
    EXPECT_FALSE(cs::FitsStack(499.5));
    // One entry per chip, holding the index of its kind: 100, 25, 5, 1 and a half give 3, 2, 1, 0
    // and 5.
    EXPECT_EQ(gk::ChipBreakdown(131.5), (std::vector<int>{3, 2, 1, 0, 5}));
}

}  // namespace
