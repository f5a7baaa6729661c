/*
 * Decides the showdown from two hands that AnalyseHand has already filled in and sorted.
 * CompareHands first rules on the dealer's qualification, then walks the levels downward and lets
 * the first one held by either hand settle the round. KeyAt supplies the values that break a tie
 * at a level, and CompareHighCards is the last resort when those are equal too.
 */
#include "cs/rules/Comparison.h"

namespace cs {

namespace {

// Whether a hand holds a level, and the primary then secondary value that breaks a tie at it.
struct LevelKey {
    bool held = false;
    std::int32_t primary = 0;
    std::int32_t secondary = 0;
};

LevelKey KeyAt(const HandAnalysis& a, int level) {
    switch (level) {
        case kCompareRoyalFlush:
            return {a.royalFlush != 0, 0, 0};
        case kCompareStraightFlush:
            return {a.straightFlush != 0, a.straightFlushTop, 0};
        case kCompareFour:
            return {a.four != 0, a.fourValue, 0};
        case kCompareFullHouse:
            return {a.fullHouse != 0, a.fullHouseTripleValue, 0};
        // A flush carries zero keys, so two flushes fall through to the high-card comparison.
        case kCompareFlush:
            return {a.flush != 0, 0, 0};
        case kCompareStraight:
            return {a.straight != 0, a.straightTop, 0};
        case kCompareThree:
            return {a.three != 0, a.threeValue, 0};
        case kCompareTwoPair:
            return {a.twoPair != 0, a.highPairValue, a.lowPairValue};
        case kComparePair:
            return {a.pair != 0, a.pairValue, 0};
        default:
            return {};
    }
}

std::int32_t Signed(int level, bool playerWins) {
    return playerWins ? level : -level;
}

}  // namespace

HighCardResult CompareHighCards(const std::int32_t (&player)[kHandSize],
                                const std::int32_t (&dealer)[kHandSize]) {
    // Sorted values 2 5 9 11 14 against 3 4 8 12 14 tie on the ace, then 11 loses to 12, so the
    // dealer wins.
    for (int i = kHandSize - 1; i >= 0; --i) {
        if (player[i] != dealer[i])
            return player[i] > dealer[i] ? kHighCardPlayer : kHighCardDealer;
    }
    return kHighCardEqual;
}

Comparison CompareHands(const HandAnalysis& player, const std::int32_t (&playerValues)[kHandSize],
                        const HandAnalysis& dealer, const std::int32_t (&dealerValues)[kHandSize]) {
    Comparison c;
    if (!DealerQualifies(dealer)) {
        c.dealerNotQualified = 1;
        c.code = kCompareDealerNotQualified;
        return c;
    }
    auto byHighCard = [&](int level) {
        c.highCard = CompareHighCards(playerValues, dealerValues);
        if (c.highCard == kHighCardEqual)
            return static_cast<std::int32_t>(kCompareTie);
        return Signed(level, c.highCard == kHighCardPlayer);
    };
    c.decided = 1;
    // Order matters because a strong hand also holds weaker levels: a full house sets pair, two
    // pair and three as well. Stopping at 3 keeps the loop clear of 2, the not-qualified code.
    for (int level = kCompareRoyalFlush; level >= kComparePair; --level) {
        const LevelKey p = KeyAt(player, level);
        const LevelKey d = KeyAt(dealer, level);
        if (!p.held && !d.held)
            continue;
        if (p.held != d.held) {
            c.code = Signed(level, p.held);
        } else if (level == kCompareRoyalFlush) {
            c.code = kCompareTie;
        } else if (p.primary != d.primary) {
            c.code = Signed(level, p.primary > d.primary);
        } else if (p.secondary != d.secondary) {
            c.code = Signed(level, p.secondary > d.secondary);
        } else {
            // Comparing all five values still comes down to the kickers here, since the equal
            // combination cancels out.
            c.code = byHighCard(level);
        }
        return c;
    }
    c.code = byHighCard(kCompareHighCard);
    return c;
}

}  // namespace cs
