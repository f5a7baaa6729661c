// What a five-card hand holds, as the showdown compares it. Stored inside the server record,
// so the layout is fixed: 21 int32 fields in this order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cs/rules/CardNumber.h"

namespace cs {

struct HandAnalysis {
    std::int32_t aceKing;  // dealer's hand only: an ace and a king
    std::int32_t pair;
    std::int32_t pairValue;  // the higher pair's value when there are two
    std::int32_t twoPair;
    std::int32_t highPairValue;
    std::int32_t lowPairValue;
    std::int32_t three;
    std::int32_t threeValue;
    std::int32_t straight;
    std::int32_t straightTop;  // 5 for the five-high straight
    std::int32_t flush;
    std::int32_t flushSuit;
    std::int32_t fullHouse;
    std::int32_t fullHousePairValue;
    std::int32_t fullHouseTripleValue;
    std::int32_t four;
    std::int32_t fourValue;
    std::int32_t straightFlush;
    std::int32_t straightFlushTop;
    std::int32_t straightFlushSuit;
    std::int32_t royalFlush;
};
static_assert(sizeof(HandAnalysis) == 84);
static_assert(offsetof(HandAnalysis, aceKing) == 0);
static_assert(offsetof(HandAnalysis, pair) == 4);
static_assert(offsetof(HandAnalysis, pairValue) == 8);
static_assert(offsetof(HandAnalysis, twoPair) == 12);
static_assert(offsetof(HandAnalysis, highPairValue) == 16);
static_assert(offsetof(HandAnalysis, lowPairValue) == 20);
static_assert(offsetof(HandAnalysis, three) == 24);
static_assert(offsetof(HandAnalysis, threeValue) == 28);
static_assert(offsetof(HandAnalysis, straight) == 32);
static_assert(offsetof(HandAnalysis, straightTop) == 36);
static_assert(offsetof(HandAnalysis, flush) == 40);
static_assert(offsetof(HandAnalysis, flushSuit) == 44);
static_assert(offsetof(HandAnalysis, fullHouse) == 48);
static_assert(offsetof(HandAnalysis, fullHousePairValue) == 52);
static_assert(offsetof(HandAnalysis, fullHouseTripleValue) == 56);
static_assert(offsetof(HandAnalysis, four) == 60);
static_assert(offsetof(HandAnalysis, fourValue) == 64);
static_assert(offsetof(HandAnalysis, straightFlush) == 68);
static_assert(offsetof(HandAnalysis, straightFlushTop) == 72);
static_assert(offsetof(HandAnalysis, straightFlushSuit) == 76);
static_assert(offsetof(HandAnalysis, royalFlush) == 80);

// Analyses a hand from its suits and values (2..14) in dealt order. The pairs are found in
// dealt order; afterwards `values` is left sorted ascending with aces as 14, which the
// high-card comparison relies on. `withAceKing` is set for the dealer's hand only.
HandAnalysis AnalyseHand(const std::int32_t (&suits)[kHandSize], std::int32_t (&values)[kHandSize],
                         bool withAceKing);

// True when the dealer's analysed hand qualifies: ace-king or anything better.
bool DealerQualifies(const HandAnalysis& dealer);

}  // namespace cs
