// What the showdown pays: the bet's odds by the level the player won at, and the settlement
// of a round from its comparison code.
#pragma once

#include <cstdint>

#include "cs/rules/Comparison.h"

namespace cs {

// Showdown result codes, as sent to the client.
enum ShowdownResult : std::int32_t {
    kResultPlayerWins = 0,
    kResultDealerWins = 1,
    kResultDealerNotQualified = 2,
    kResultPush = 3,
};

// The bet's odds (x to 1) for a winning player's comparison code; 0 for any other code.
constexpr int BetPayout(std::int32_t code) {
    switch (code) {
        case kCompareHighCard:
        case kComparePair:
            return 1;
        case kCompareTwoPair:
            return 2;
        case kCompareThree:
            return 3;
        case kCompareStraight:
            return 4;
        case kCompareFlush:
            return 5;
        case kCompareFullHouse:
            return 7;
        case kCompareFour:
            return 20;
        case kCompareStraightFlush:
            return 50;
        case kCompareRoyalFlush:
            return 200;
        default:
            return 0;
    }
}

// The pay table as the player reads it, best hand first: the help page and the felt.
struct PayLine {
    const char* hand;
    std::int32_t code;
};
inline constexpr PayLine kPayLines[] = {{"Royal flush", kCompareRoyalFlush},
                                        {"Straight flush", kCompareStraightFlush},
                                        {"Four of a kind", kCompareFour},
                                        {"Full house", kCompareFullHouse},
                                        {"Flush", kCompareFlush},
                                        {"Straight", kCompareStraight},
                                        {"Three of a kind", kCompareThree},
                                        {"Two pair", kCompareTwoPair},
                                        {"One pair", kComparePair},
                                        {"High card", kCompareHighCard}};

// The bet is always twice the ante.
constexpr double BetForAnte(double ante) {
    return 2 * ante;
}

// The ante was taken at the first deal; the bet only leaves the balance when the dealer
// wins. `won` is credited, `lost` debited (one of them is 0).
struct Settlement {
    double won = 0;
    double lost = 0;
    std::int32_t result = kResultPush;
};

constexpr Settlement Settle(std::int32_t code, double ante) {
    const double bet = BetForAnte(ante);
    if (code == kCompareTie)
        return {ante, 0, kResultPush};
    if (code == kCompareDealerNotQualified)
        return {2 * ante, 0, kResultDealerNotQualified};
    if (code > 0)
        return {2 * ante + bet * BetPayout(code), 0, kResultPlayerWins};
    return {0, bet, kResultDealerWins};
}

}  // namespace cs
