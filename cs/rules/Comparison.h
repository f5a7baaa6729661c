// The showdown: the dealer's qualification and the comparison of the two analysed hands.
#pragma once

#include <cstdint>

#include "cs/rules/HandAnalysis.h"

namespace cs {

// Comparison codes: a level held by the winner, positive when the player wins and negative
// when the dealer does; 0 a tie; 2 the dealer does not qualify (no level is 2).
enum ComparisonCode : std::int32_t {
    kCompareTie = 0,
    kCompareHighCard = 1,
    kCompareDealerNotQualified = 2,
    kComparePair = 3,
    kCompareTwoPair = 4,
    kCompareThree = 5,
    kCompareStraight = 6,
    kCompareFlush = 7,
    kCompareFullHouse = 8,
    kCompareFour = 9,
    kCompareStraightFlush = 10,
    kCompareRoyalFlush = 11,
};

// The high-card comparison's stored results.
enum HighCardResult : std::int32_t {
    kHighCardNotRun = 0,
    kHighCardPlayer = 1,
    kHighCardDealer = 2,
    kHighCardEqual = 3,
};

struct Comparison {
    std::int32_t code = kCompareTie;
    std::int32_t dealerNotQualified = 0;
    std::int32_t decided = 0;
    std::int32_t highCard = kHighCardNotRun;  // the last high-card comparison made
};

// Compares the five values of both hands, each sorted ascending, from the highest down.
HighCardResult CompareHighCards(const std::int32_t (&player)[kHandSize],
                                const std::int32_t (&dealer)[kHandSize]);

// Both hands analysed first (AnalyseHand, the dealer's with ace-king); values sorted.
Comparison CompareHands(const HandAnalysis& player, const std::int32_t (&playerValues)[kHandSize],
                        const HandAnalysis& dealer, const std::int32_t (&dealerValues)[kHandSize]);

}  // namespace cs
