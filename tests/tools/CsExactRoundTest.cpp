// The exact Caribbean Stud round: a raise's return against every one of the dealer's hands
// compared one by one, and the whole round against the real server's rounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "VP/protocol/HoldTable.h"
#include "bj/protocol/BasicStrategy.h"
#include "cs/protocol/PairStrategy.h"
#include "cs/rules/CardNumber.h"
#include "cs/rules/Comparison.h"
#include "cs/rules/HandAnalysis.h"
#include "cs/rules/Payout.h"
#include "tests/tools/SimRuns.h"
#include "tools/sim/CsExactRound.h"

namespace {

// Values count up from two as 0 to ace as 12. The bare numbers in the hands below follow the same
// scale: 1 is a three, 4 a six, 8 a ten.
constexpr int kTwo = 0, kNine = 7, kJack = 9, kQueen = 10, kKing = 11, kAce = 12;
constexpr int kDiamonds = 0, kHearts = 1, kClubs = 2, kSpades = 3;

// Numbers the deck from 0 to 51, suit by suit: the ace of spades is 3 * 13 + 12 = 51.
constexpr int Card(int suit, int valueIndex) {
    return suit * 13 + valueIndex;
}

// What the raise returns against every dealer hand of the other 47 cards, each analysed and
// compared as the server does, averaged.
double ReturnOneByOne(const std::array<int, 5>& player) {
    // The player's hand is split and analysed once, outside the loops, since it is the same
    // against every dealer hand.
    std::int32_t suits[cs::kHandSize], playerValues[cs::kHandSize];
    cs::SplitHand(player, suits, playerValues);
    const cs::HandAnalysis p = cs::AnalyseHand(suits, playerValues, false);
    // Has room for exactly the 47 other cards, so the player's five must be distinct numbers from
    // 0 to 51. A repeated card would leave 48 to store and write past the end.
    std::array<int, 47> rest{};
    std::size_t k = 0;
    for (int n = 0; n < cs::kDeckSize; ++n) {
        if (std::find(player.begin(), player.end(), n) == player.end()) {
            rest[k++] = n;
        }
    }
    long long hands = 0, sum = 0;
    std::array<std::int32_t, 5> d{};
    // Each index starts above the one before it, so a set of five cards comes up once and not in
    // all its 120 orders.
    for (std::size_t a = 0; a < rest.size(); ++a)
        for (std::size_t b = a + 1; b < rest.size(); ++b)
            for (std::size_t c = b + 1; c < rest.size(); ++c)
                for (std::size_t e = c + 1; e < rest.size(); ++e)
                    for (std::size_t f = e + 1; f < rest.size(); ++f) {
                        d = {rest[a], rest[b], rest[c], rest[e], rest[f]};
                        std::int32_t dealerSuits[cs::kHandSize], dealerValues[cs::kHandSize];
                        cs::SplitHand(d, dealerSuits, dealerValues);
                        const cs::HandAnalysis dealer =
                            cs::AnalyseHand(dealerSuits, dealerValues, true);
                        const cs::Comparison cmp =
                            cs::CompareHands(p, playerValues, dealer, dealerValues);
                        const cs::Settlement s = cs::Settle(cmp.code, 1);
                        // Counted in antes: the two staked on the raise, plus what the settlement
                        // for an ante of 1 wins, less what it loses. The sum stays in whole
                        // numbers, so rounding enters only at the final division.
                        sum += static_cast<long long>(2 + s.won - s.lost);
                        ++hands;
                    }
    // 47 * 46 * 45 * 44 * 43 / 120, the number of ways to choose five cards from 47.
    EXPECT_EQ(hands, 1533939);
    return static_cast<double>(sum) / static_cast<double>(hands);
}

TEST(CsExactRound, RaiseReturnsAgreeWithEveryDealerHandComparedAlone) {
    struct Case {
        const char* name;
        std::array<int, 5> player;
    };
    // Hands of different ranks, some with several cards in play as kickers. Their order matters,
    // as an unoptimised build compares just the first three.
    const Case cases[] = {
        {"a pair of nines with ace and king",
         {Card(kHearts, kNine), Card(kClubs, kNine), Card(kSpades, kAce), Card(kDiamonds, kKing),
          Card(kHearts, kTwo)}},
        {"a flush, ace high",
         {Card(kSpades, kAce), Card(kSpades, kJack), Card(kSpades, kNine), Card(kSpades, kTwo),
          Card(kSpades, 4)}},
        {"a full house, aces over kings",
         {Card(kHearts, kAce), Card(kClubs, kAce), Card(kDiamonds, kAce), Card(kSpades, kKing),
          Card(kHearts, kKing)}},
        {"two pair, queens and twos",
         {Card(kDiamonds, kQueen), Card(kSpades, kQueen), Card(kClubs, kTwo), Card(kHearts, kTwo),
          Card(kSpades, 5)}},
        {"a five-high straight",
         {Card(kHearts, kAce), Card(kClubs, kTwo), Card(kSpades, 1), Card(kHearts, 2),
          Card(kDiamonds, 3)}},
        {"a royal flush",
         {Card(kClubs, 8), Card(kClubs, kJack), Card(kClubs, kQueen), Card(kClubs, kKing),
          Card(kClubs, kAce)}},
    };
#ifdef NDEBUG
    const std::size_t cardsCompared = std::size(cases);
#else
    const std::size_t cardsCompared = 3;  // unoptimised, each hand takes seconds
#endif
    for (std::size_t i = 0; i < cardsCompared; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(sim::CsExactRaiseReturn(c.player), ReturnOneByOne(c.player), 1e-12);
    }
}

// Also counts every player hand once (it throws otherwise).
TEST(CsExactRound, SurrenderingEverythingLosesEveryAnte) {
    // The strategy never raises, so a round stakes its ante of 1 and gets nothing back. Both
    // totals are whole numbers and can be compared exactly.
    const sim::CsRoundExpectation never =
        sim::CsExactRound([](const std::array<int, 5>&) { return false; }, 2);
    EXPECT_EQ(never.staked, 1);
    EXPECT_EQ(never.returned, 0);
}

TEST(CsExactRound, PairOrBetterAgreesWithTheServersRounds) {
#ifndef NDEBUG
    // The skip leaves the test at once, so nothing below runs in a debug build.
    GTEST_SKIP() << "every hand is worked out in optimised builds only";
#endif
    cs::CsPairPlayer player;
    const sim::CsRoundExpectation exact = sim::CsExactRound(
        [&](const std::array<int, 5>& hand) { return player.Raise(hand, -1); }, 4);
    // Every hand but the 1,302,540 without a pair, straight or flush raises.
    EXPECT_DOUBLE_EQ(exact.staked, 1 + 2 * (2598960.0 - 1302540.0) / 2598960.0);
    EXPECT_NEAR(exact.ReturnToPlayer(), 0.9727, 0.001);

    // The dealt rounds are held to the exact figure and not to the rounded 0.9727 above, which is
    // a separate check on the exact calculation itself.
    sim_test::ExpectReturnNear("CS", 400000, 5, exact.ReturnToPlayer());
}

}  // namespace
